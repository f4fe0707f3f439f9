// source.js — the source in the editor: its name, the text as last opened or saved, what the
// browser keeps of it (stockage.js) once the typing pauses, and its bytes as Enregistrer
// writes them and Assembler reads them (ISO 8859-1, ended by END as the module's rule says).

import { creerEditeur } from './editeur.js';
import { $ } from './element.js';
import { message, ajouterMessage } from './messages.js';
import { octetsDuTexte } from './octets.js';
import { lireGarde, garder } from './stockage.js';

// actions: {assembler, verifier, sourceChangee}, called on Ctrl+Enter, Ctrl+Shift+Enter and
// each change of the text.
export function creerSource(actions) {
  let nom = 'prog.acc';
  // The text as last opened or saved: a change since then is a change that an example or a
  // link would replace (asked first).
  let texteConnu = '';
  let minuteurGarde = null;
  let dernierMessageGarde = '';

  const garde = lireGarde();
  const editeur = creerEditeur($('editeur'), garde && !garde.erreur ? garde.source : '', {
    assembler: () => actions.assembler(),
    verifier: () => actions.verifier?.(),
    changement: () => {
      garderPlusTard();
      actions.sourceChangee?.();
    },
  });

  // Where the source is kept by the browser: after each change, once the typing pauses.
  function garderPlusTard() {
    clearTimeout(minuteurGarde);
    minuteurGarde = setTimeout(garderMaintenant, 400);
  }
  function garderMaintenant() {
    clearTimeout(minuteurGarde);
    minuteurGarde = null;
    const echec = garder(editeur.texte(), nom, $('options').value);
    if (echec && echec !== dernierMessageGarde) ajouterMessage(echec, true);
    dernierMessageGarde = echec;
  }
  function montrerNom() {
    $('nom-source').textContent = nom;
  }

  if (garde && !garde.erreur) {
    nom = garde.nom || nom;
    $('options').value = garde.options;
    texteConnu = garde.source;
  }
  montrerNom();
  editeur.vue.focus();
  // Ready to type: the time from the page's opening is noted for the benchmark.
  performance.mark('tarvik-editeur');
  document.body.dataset.editeur = 'pret';
  if (garde && garde.erreur) message(garde.erreur, true);
  $('options').addEventListener('change', () => garderPlusTard());
  window.addEventListener('pagehide', () => {
    if (minuteurGarde !== null) garderMaintenant();
  });

  return {
    editeur,
    nom: () => nom,
    // The storage could not be read when the page opened.
    gardeRefusee: Boolean(garde && garde.erreur),
    garderPlusTard,
    // The text replaced by the one opened, named; kept at once.
    ouvrir(nouveauNom, texte) {
      editeur.remplacer(texte);
      texteConnu = texte;
      nom = nouveauNom;
      montrerNom();
      garderMaintenant();
    },
    // The text just saved.
    enregistree() {
      texteConnu = editeur.texte();
    },
    // Whether the text was changed since it was opened or saved (and is not blank).
    modifiee: () => editeur.texte() !== texteConnu && editeur.texte().trim() !== '',
    // The source as Enregistrer writes it and Assembler reads it (M: the module): the
    // editor's text in ISO 8859-1, without the blanks and line ends after its last END (the
    // language wants nothing after END; an editor adds a line end). {octets, avertissement}
    // or {erreur, ligne}; avertissement when the text does not end with END (it is written
    // as it is, and the assembler will say so).
    ecrite(M) {
      const encodage = octetsDuTexte(editeur.texte());
      if (!encodage.octets)
        return {
          erreur: `ligne ${encodage.ligne} : le caractere "${encodage.caractere}" n'existe pas en ISO 8859-1, le jeu des sources`,
          ligne: encodage.ligne,
        };
      return M.sourceEcrite(encodage.octets);
    },
    // The same, or null when the text cannot be written: its line then marked and the
    // reason said, as Assembler, Verifier and Rendre do.
    ecriteOuSignalee(M) {
      const source = this.ecrite(M);
      if (!source.erreur) return source;
      editeur.erreur(source.ligne, source.erreur);
      message(source.erreur, true);
      return null;
    },
  };
}
