// fichiers.js — the page's files: a source or a machine file opened (Ouvrir, or dropped
// anywhere on the page), the source saved (Enregistrer), a file downloaded.

import { $ } from './element.js';
import { message } from './messages.js';
import { texteDesOctets, octetBinaire } from './octets.js';

export function telecharger(nom, octets, type) {
  const url = URL.createObjectURL(new Blob([octets], { type }));
  const lien = document.createElement('a');
  lien.href = url;
  lien.download = nom;
  document.body.append(lien);
  lien.click();
  lien.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// page: {modulePret (a promise of the module), source (source.js), simulateur()}.
export function creerFichiers(page) {
  function ouvrirSource(M, nom, octets) {
    const position = octetBinaire(octets);
    if (position >= 0) {
      message(
        `${nom} n'est pas un source : octet $${M.hexa(octets[position], 2)} a la position ${position} ` +
          '(un fichier machine se nomme en .bin) ; la source de l\'editeur est inchangee',
        true,
      );
      return;
    }
    page.source.ouvrir(nom, texteDesOctets(octets));
    message(`${nom} ouvert (${octets.length} octets) : Assembler (Ctrl+Entree) l'assemble`);
  }

  function ouvrirMachine(M, nom, octets) {
    const source = page.source.editeur.texte().trim() ? page.source.ecrite(M) : null;
    const avecSource = source && source.octets ? { listing: M.lister(source.octets), nom: page.source.nom() } : null;
    const refus = page.simulateur().charger(nom, octets, avecSource);
    message(refus ? refus + ' ; le simulateur garde son programme' : `${nom} ouvert dans le simulateur`, Boolean(refus));
  }

  async function ouvrirFichier(fichier) {
    try {
      const octets = new Uint8Array(await fichier.arrayBuffer());
      const M = await page.modulePret;
      if (M.fichierMachine(fichier.name)) ouvrirMachine(M, fichier.name, octets);
      else ouvrirSource(M, fichier.name, octets);
    } catch (erreur) {
      message(`${fichier.name} : lecture impossible (${erreur}) ; la source de l'editeur est inchangee`, true);
    }
  }

  async function enregistrer() {
    const source = page.source.ecrite(await page.modulePret);
    if (source.erreur) {
      page.source.editeur.erreur(source.ligne, source.erreur);
      message(source.erreur + ' : rien n\'est enregistre', true);
      return;
    }
    telecharger(page.source.nom(), source.octets, 'text/plain');
    page.source.enregistree();
    message(
      `${page.source.nom()} enregistre (${source.octets.length} octets, fini par END sans fin de ligne)` +
        (source.avertissement ? '\n' + source.avertissement : ''),
      Boolean(source.avertissement),
    );
  }

  $('enregistrer').addEventListener('click', () => enregistrer());
  $('ouvrir').addEventListener('click', () => $('fichier').click());
  $('fichier').addEventListener('change', () => {
    const fichier = $('fichier').files[0];
    $('fichier').value = '';
    if (fichier) ouvrirFichier(fichier);
  });
  // A file dropped anywhere on the page.
  let profondeurDepot = 0;
  window.addEventListener('dragenter', (e) => {
    if (![...e.dataTransfer.types].includes('Files')) return;
    e.preventDefault();
    ++profondeurDepot;
    $('depot').hidden = false;
  });
  window.addEventListener('dragleave', () => {
    if (--profondeurDepot <= 0) $('depot').hidden = true;
  });
  window.addEventListener('dragover', (e) => e.preventDefault());
  window.addEventListener('drop', (e) => {
    e.preventDefault();
    profondeurDepot = 0;
    $('depot').hidden = true;
    const fichier = e.dataTransfer.files[0];
    if (fichier) ouvrirFichier(fichier);
  });
  return { enregistrer };
}
