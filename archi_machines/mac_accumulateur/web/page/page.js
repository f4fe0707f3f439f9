// page.js — the page: the source's editor and its files (source.js, fichiers.js), the
// examples and the link (exemples.js), Assembler (assemblage.js), the simulator on the
// window's session (simulateur.js), the exercise's panel (exercice.js), the keys (touches.js), started once the WebAssembly
// module is there. Every text of an assembly, a step or an end comes from the module (the
// programs' own code); the page shows them and answers the person.

import creerTarvik from 'tarvik:module';
import { wasmBase64 } from 'tarvik:wasm';
import { creerAssemblage } from './assemblage.js';
import { $ } from './element.js';
import { creerExemples } from './exemples.js';
import { creerExercice } from './exercice.js';
import { creerFichiers, telecharger } from './fichiers.js';
import { langageTarvik, couleursTarvik, aideTarvik } from './langage.js';
import { message, brancherOnglets } from './messages.js';
import { creerSimulateur } from './simulateur.js';
import { creerSource } from './source.js';
import { brancherTouches } from './touches.js';

function binaireDepuisBase64(texte) {
  const brut = atob(texte);
  const octets = new Uint8Array(brut.length);
  for (let k = 0; k < brut.length; ++k) octets[k] = brut.charCodeAt(k);
  return octets;
}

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
const page = {
  module: () => M,
  simulateur: () => simulateur,
  telecharger,
  assembler: () => assembler(),
};
page.source = creerSource(page);
const assembler = creerAssemblage(page);
const fichiers = creerFichiers(page);
page.enregistrer = fichiers.enregistrer;
const exemples = creerExemples(page);
const exercice = creerExercice(page);
page.verifier = () => exercice.verifier();
page.verificationEnCours = () => exercice.enCours();
page.arreterVerification = () => exercice.arreter();
brancherOnglets();
brancherTouches(page);

page.modulePret = creerTarvik({ wasmBinary: binaireDepuisBase64(wasmBase64) });
page.modulePret.then(
  (module) => {
    M = module;
    $('version').textContent = 'version ' + M.version;
    page.source.editeur.langage([langageTarvik(M), couleursTarvik, aideTarvik(M)]);
    simulateur = creerSimulateur(M, { telecharger, options: $('options'), garder: page.source.garderPlusTard });
    performance.mark('tarvik-module');
    document.body.dataset.module = 'pret';
    const ouvert = exercice.ouvrir();
    if (ouvert === 'aucun' && exemples.ouvrirLien() === 'aucun' && !page.source.gardeRefusee) message('pret : Assembler (Ctrl+Entree) assemble la source et la charge dans le simulateur');
    if (ouvert === 'ouvert') message('exercice ouvert : Verifier (Ctrl+Maj+Entree) essaie la source sur les cas visibles');
    // A link pasted into the address bar of the page already open.
    window.addEventListener('hashchange', () => (exercice.lienExercice() ? exercice.ouvrirLien() : exemples.ouvrirLien()));
  },
  (erreur) => message('le module de tarvik ne demarre pas dans ce navigateur : ' + erreur, true),
);
