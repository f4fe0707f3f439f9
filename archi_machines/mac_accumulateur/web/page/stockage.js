// stockage.js — the source and its settings kept by the browser across reloads (its local
// storage). The browser may refuse it (a private window, storage turned off) or be full: each
// call then says why in a message for the page, and the editor keeps its text.

const cle = 'tarvik.page';

// {source, nom, options} as last kept, or null; {erreur} when the storage cannot be read.
export function lireGarde() {
  try {
    const texte = window.localStorage.getItem(cle);
    if (texte === null) return null;
    const garde = JSON.parse(texte);
    if (typeof garde.source !== 'string') return null;
    return { source: garde.source, nom: String(garde.nom ?? ''), options: String(garde.options ?? '') };
  } catch (erreur) {
    return { erreur: messageStockage(erreur) };
  }
}

// Keeps the source, its name and the simulator's options; the message of a failure, or ''.
export function garder(source, nom, options) {
  try {
    window.localStorage.setItem(cle, JSON.stringify({ source, nom, options }));
    return '';
  } catch (erreur) {
    return messageStockage(erreur);
  }
}

function messageStockage(erreur) {
  const plein = erreur && (erreur.name === 'QuotaExceededError' || erreur.code === 22);
  return (
    (plein
      ? 'stockage du navigateur plein : la source n\'est pas gardee pour la prochaine ouverture'
      : 'stockage du navigateur refuse : la source n\'est pas gardee pour la prochaine ouverture') +
    ' (Enregistrer la sauve dans un fichier)'
  );
}
