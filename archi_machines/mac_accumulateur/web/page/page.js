// page.js — the page: the source's editor and the assembler's texts, the simulator on the
// window's session, the files, the examples, the link and what the browser keeps. Every
// text of an assembly, a step or an end comes from the WebAssembly module (the programs'
// own code); the page shows them and answers the person.

import creerTarvik from 'tarvik:module';
import { wasmBase64 } from 'tarvik:wasm';
import { exemples } from 'tarvik:exemples';
import { creerEditeur, creerListing } from './editeur.js';
import { langageTarvik, couleursTarvik } from './langage.js';
import { lireLien, ecrireLien, motsDesOptions } from './lien.js';
import { lireGarde, garder } from './stockage.js';
import { texteDesOctets, octetsDuTexte, octetBinaire, hexa } from './octets.js';
import { creerSimulateur } from './simulateur.js';

const $ = (id) => document.getElementById(id);

// ---- Messages ------------------------------------------------------------------------

function montrerOnglet(nom) {
  for (const [onglet, panneau] of [
    ['onglet-messages', 'messages'],
    ['onglet-log', 'log'],
  ]) {
    const choisi = panneau === nom;
    $(onglet).setAttribute('aria-selected', String(choisi));
    $(panneau).hidden = !choisi;
  }
}

// The messages' pane: the text, marked as an error or not.
function message(texte, erreur = false) {
  const pane = $('messages');
  pane.textContent = texte;
  pane.classList.toggle('erreur', erreur);
  montrerOnglet('messages');
}

// A message added under those shown.
function ajouterMessage(texte, erreur = false) {
  const pane = $('messages');
  pane.textContent += (pane.textContent && !pane.textContent.endsWith('\n') ? '\n' : '') + texte;
  if (erreur) pane.classList.add('erreur');
}

function telecharger(nom, octets, type) {
  const url = URL.createObjectURL(new Blob([octets], { type }));
  const lien = document.createElement('a');
  lien.href = url;
  lien.download = nom;
  document.body.append(lien);
  lien.click();
  lien.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

// ---- The page ------------------------------------------------------------------------

// The source's name and the bytes of the last assembly.
let nomSource = 'prog.acc';
let derniereAssemblage = null;
// The text as last opened or saved: a change since then is a change that an example or a
// link would replace (asked first).
let texteConnu = '';
let M = null;
// Until the module is there, the simulator's keys do nothing.
let simulateur = {
  arreter() {},
  arret() {},
  enMarche: () => false,
  pas() {},
  retour() {},
  lancer() {},
  init() {},
};

// Where the source is kept by the browser: after each change, once the typing pauses.
let minuteurGarde = null;
let dernierMessageGarde = '';
function garderPlusTard() {
  clearTimeout(minuteurGarde);
  minuteurGarde = setTimeout(garderMaintenant, 400);
}
function garderMaintenant() {
  clearTimeout(minuteurGarde);
  minuteurGarde = null;
  const echec = garder(editeur.texte(), nomSource, $('options').value);
  if (echec && echec !== dernierMessageGarde) ajouterMessage(echec, true);
  dernierMessageGarde = echec;
}

function montrerNom() {
  $('nom-source').textContent = nomSource;
}

const garde = lireGarde();
const editeur = creerEditeur($('editeur'), garde && !garde.erreur ? garde.source : '', {
  assembler: () => assembler(),
  changement: () => garderPlusTard(),
});
if (garde && !garde.erreur) {
  nomSource = garde.nom || nomSource;
  $('options').value = garde.options;
  texteConnu = garde.source;
}
montrerNom();
editeur.vue.focus();
// Ready to type: the time from the page's opening is noted for the benchmark.
performance.mark('tarvik-editeur');
document.body.dataset.editeur = 'pret';
if (garde && garde.erreur) message(garde.erreur, true);

// The source as Enregistrer writes it and Assembler reads it: the editor's text in ISO
// 8859-1, without the blanks and line ends after its last END (the language wants nothing
// after END; an editor adds a line end). {octets, texte} or {erreur}; avertissement when the
// text does not end with END (it is written as it is, and the assembler will say so).
function sourceEcrite() {
  let texte = editeur.texte();
  const fin = /(^|[^0-9A-Za-z_])(END|end)[ \t\n\r]*$/.exec(texte);
  let avertissement = '';
  if (fin) texte = texte.replace(/[ \t\n\r]+$/, '');
  else avertissement = 'la source ne finit pas par END : tarvik ne l\'assemblera pas';
  const encodage = octetsDuTexte(texte);
  if (!encodage.octets)
    return {
      erreur: `ligne ${encodage.ligne} : le caractere "${encodage.caractere}" n'existe pas en ISO 8859-1, le jeu des sources`,
      ligne: encodage.ligne,
    };
  return { octets: encodage.octets, texte, avertissement };
}

function nomDeBase() {
  return M ? M.nomDeBase(nomSource) : nomSource.replace(/\.acc.*$/, '');
}

// ---- Assembler -------------------------------------------------------------------------

// The frame in which the person sees the message, before a long work.
function apresAffichage() {
  return new Promise((fin) => requestAnimationFrame(() => setTimeout(fin, 0)));
}

let assemblageEnCours = false;
async function assembler() {
  if (!M || assemblageEnCours) return;
  simulateur.arreter();
  const source = sourceEcrite();
  if (source.erreur) {
    editeur.erreur(source.ligne, source.erreur);
    message(source.erreur, true);
    return;
  }
  assemblageEnCours = true;
  try {
    if (source.octets.length > 200000) {
      message(`assemblage de ${source.octets.length} octets en cours...`);
      await apresAffichage();
    }
    const base = nomDeBase();
    const r = M.assembler(source.octets, base);
    const textes = r.erreurs + r.sortie;
    message(textes + (source.avertissement ? (textes.endsWith('\n') || !textes ? '' : '\n') + source.avertissement : ''), r.statut !== 0);
    editeur.erreur(r.ligneErreur > 0 ? r.ligneErreur : null, r.erreurs.trim());
    derniereAssemblage = { base, log: r.log, machine: r.machine.length ? r.machine : null };
    $('telecharger-log').disabled = false;
    $('telecharger-bin').disabled = !derniereAssemblage.machine;
    montrerLog(r.log);
    if (derniereAssemblage.machine) {
      const refus = simulateur.charger(M.nomFichierMachine(base), derniereAssemblage.machine, { octets: source.octets, nom: base + '.acc' });
      if (refus) ajouterMessage(refus, true);
    }
  } catch (erreur) {
    message('erreur interne de la page : ' + erreur + ' ; la source est intacte', true);
  } finally {
    assemblageEnCours = false;
  }
}

// The log, CR LF line ends, shown; a long one cut on the screen (whole when downloaded).
const lignesLogMontrees = 5000;
function montrerLog(octets) {
  const texte = texteDesOctets(octets).replace(/\r\n/g, '\n');
  let fin = -1;
  for (let k = 0; k < lignesLogMontrees; ++k) {
    fin = texte.indexOf('\n', fin + 1);
    if (fin < 0) break;
  }
  $('log').textContent =
    fin < 0 ? texte : texte.slice(0, fin + 1) + `... (les ${lignesLogMontrees} premieres lignes : Telecharger .log donne tout)\n`;
}

// ---- Files -----------------------------------------------------------------------------

function ouvrirSource(nom, octets) {
  const position = octetBinaire(octets);
  if (position >= 0) {
    message(
      `${nom} n'est pas un source : octet $${hexa(octets[position], 2)} a la position ${position} ` +
        '(un fichier machine se nomme en .bin) ; la source de l\'editeur est inchangee',
      true,
    );
    return;
  }
  const texte = texteDesOctets(octets);
  editeur.remplacer(texte);
  texteConnu = texte;
  nomSource = nom;
  montrerNom();
  garderMaintenant();
  message(`${nom} ouvert (${octets.length} octets) : Assembler (Ctrl+Entree) l'assemble`);
}

function ouvrirMachine(nom, octets) {
  const texte = editeur.texte();
  const source = texte.trim() ? sourceEcrite() : null;
  const avecSource = source && source.octets ? { octets: source.octets, nom: nomSource } : null;
  const refus = simulateur.charger(nom, octets, avecSource);
  message(refus ? refus + ' ; le simulateur garde son programme' : `${nom} ouvert dans le simulateur`, Boolean(refus));
}

async function ouvrirFichier(fichier) {
  try {
    const octets = new Uint8Array(await fichier.arrayBuffer());
    if (/\.bin$/i.test(fichier.name)) ouvrirMachine(fichier.name, octets);
    else ouvrirSource(fichier.name, octets);
  } catch (erreur) {
    message(`${fichier.name} : lecture impossible (${erreur}) ; la source de l'editeur est inchangee`, true);
  }
}

function enregistrer() {
  const source = sourceEcrite();
  if (source.erreur) {
    editeur.erreur(source.ligne, source.erreur);
    message(source.erreur + ' : rien n\'est enregistre', true);
    return;
  }
  telecharger(nomSource, source.octets, 'text/plain');
  texteConnu = editeur.texte();
  message(
    `${nomSource} enregistre (${source.octets.length} octets, fini par END sans fin de ligne)` +
      (source.avertissement ? '\n' + source.avertissement : ''),
    Boolean(source.avertissement),
  );
}

// ---- Examples and link ---------------------------------------------------------------

function remplacerSource(nom, texte, options) {
  if (editeur.texte() !== texteConnu && editeur.texte().trim() &&
      !window.confirm(`Remplacer la source modifiee par ${nom} ? (Enregistrer la garde dans un fichier)`))
    return false;
  editeur.remplacer(texte);
  texteConnu = texte;
  nomSource = nom;
  $('options').value = options;
  montrerNom();
  garderMaintenant();
  return true;
}

function choisirExemple(nom) {
  const exemple = exemples.find((e) => e.nom === nom);
  if (!exemple) return;
  if (remplacerSource(exemple.nom + '.acc', exemple.source, exemple.options)) assembler();
  $('exemples').value = '';
}

// The link's source and data, when the page is opened with one; the fragment is then taken
// off the address, so that a reload keeps what the person typed since.
function ouvrirLien() {
  const lien = lireLien(window.location.hash.slice(1));
  if (!lien) return false;
  window.history.replaceState(null, '', window.location.pathname + window.location.search);
  if (lien.erreur) {
    message(lien.erreur + ' ; la source de l\'editeur est inchangee', true);
    return false;
  }
  const position = octetBinaire(lien.source);
  if (position >= 0) {
    message(`lien mal forme : la source contient l'octet $${hexa(lien.source[position], 2)} ; la source de l'editeur est inchangee`, true);
    return false;
  }
  const reglages = simulateur.lireOptions(lien.options);
  if (reglages.erreur) {
    message('lien mal forme : ' + reglages.erreur + ' ; la source de l\'editeur est inchangee', true);
    return false;
  }
  if (!remplacerSource('lien.acc', texteDesOctets(lien.source), lien.options.join(' '))) return false;
  assembler();
  return true;
}

function donnerLien() {
  const source = sourceEcrite();
  if (source.erreur) {
    message(source.erreur, true);
    return;
  }
  const adresse = window.location.href.replace(/#.*$/, '') + '#' + ecrireLien(source.octets, motsDesOptions($('options').value));
  message('Lien vers cette source et ses donnees -s et -e :\n' + adresse);
  if (navigator.clipboard)
    navigator.clipboard.writeText(adresse).then(
      () => ajouterMessage('(copie dans le presse-papiers)'),
      () => ajouterMessage('(a copier : le presse-papiers est refuse ici)'),
    );
}

// ---- Keys ------------------------------------------------------------------------------

// Where the keys are text: the editor, a field, a list. A check box or a button takes the
// simulator's keys.
function dansUnChamp(cible) {
  if (!(cible instanceof HTMLElement)) return false;
  if (cible.tagName === 'INPUT') return !['checkbox', 'radio', 'button'].includes(cible.type);
  return cible.isContentEditable || ['SELECT', 'TEXTAREA'].includes(cible.tagName);
}

document.addEventListener('keydown', (evenement) => {
  const ctrl = evenement.ctrlKey || evenement.metaKey;
  if (ctrl && evenement.key === 'Enter') {
    evenement.preventDefault();
    assembler();
  } else if (ctrl && (evenement.key === 's' || evenement.key === 'S')) {
    evenement.preventDefault();
    enregistrer();
  } else if (ctrl && (evenement.key === 'o' || evenement.key === 'O')) {
    evenement.preventDefault();
    $('fichier').click();
  } else if (evenement.key === 'Escape' && simulateur.enMarche()) {
    evenement.preventDefault();
    simulateur.arret();
  } else if (!ctrl && !evenement.altKey && !dansUnChamp(evenement.target)) {
    const action = { p: 'pas', r: 'retour', l: 'lancer', i: 'init' }[evenement.key.toLowerCase()];
    if (action) {
      evenement.preventDefault();
      simulateur[action]();
    }
  }
});

// ---- Start ---------------------------------------------------------------------------

$('onglet-messages').addEventListener('click', () => montrerOnglet('messages'));
$('onglet-log').addEventListener('click', () => montrerOnglet('log'));
$('assembler').addEventListener('click', () => assembler());
$('enregistrer').addEventListener('click', () => enregistrer());
$('ouvrir').addEventListener('click', () => $('fichier').click());
$('fichier').addEventListener('change', () => {
  const fichier = $('fichier').files[0];
  $('fichier').value = '';
  if (fichier) ouvrirFichier(fichier);
});
$('lien').addEventListener('click', () => donnerLien());
$('telecharger-bin').addEventListener('click', () => {
  if (derniereAssemblage?.machine) telecharger(derniereAssemblage.base + '.bin', derniereAssemblage.machine, 'application/octet-stream');
});
$('telecharger-log').addEventListener('click', () => {
  if (derniereAssemblage) telecharger(derniereAssemblage.base + '.log', derniereAssemblage.log, 'text/plain');
});
for (const exemple of exemples) {
  const option = document.createElement('option');
  option.value = exemple.nom;
  option.textContent = exemple.nom;
  $('exemples').append(option);
}
$('exemples').addEventListener('change', () => choisirExemple($('exemples').value));
$('options').addEventListener('change', () => garderPlusTard());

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
window.addEventListener('pagehide', () => {
  if (minuteurGarde !== null) garderMaintenant();
});

function binaireDepuisBase64(texte) {
  const brut = atob(texte);
  const octets = new Uint8Array(brut.length);
  for (let k = 0; k < brut.length; ++k) octets[k] = brut.charCodeAt(k);
  return octets;
}

creerTarvik({ wasmBinary: binaireDepuisBase64(wasmBase64) }).then(
  (module) => {
    M = module;
    $('version').textContent = 'version ' + M.version;
    editeur.langage([langageTarvik(M.mnemoniques()), couleursTarvik]);
    simulateur = creerSimulateur(M, { message, ajouterMessage, telecharger, options: $('options'), garder: garderPlusTard });
    performance.mark('tarvik-module');
    document.body.dataset.module = 'pret';
    if (!ouvrirLien() && !(garde && garde.erreur)) message('pret : Assembler (Ctrl+Entree) assemble la source et la charge dans le simulateur');
    // A link pasted into the address bar of the page already open.
    window.addEventListener('hashchange', () => ouvrirLien());
  },
  (erreur) => message('le module de tarvik ne demarre pas dans ce navigateur : ' + erreur, true),
);
