// messages.js — the source's messages pane and the analysis log (.log), on two tabs: the
// assembler's texts, the page's, and the log as its file holds it.

import { $ } from './element.js';
import { texteDesOctets } from './octets.js';

export function montrerOnglet(nom) {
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
export function message(texte, erreur = false) {
  const pane = $('messages');
  pane.textContent = texte;
  pane.classList.toggle('erreur', erreur);
  montrerOnglet('messages');
}

// A message added under those shown.
export function ajouterMessage(texte, erreur = false) {
  const pane = $('messages');
  pane.textContent += (pane.textContent && !pane.textContent.endsWith('\n') ? '\n' : '') + texte;
  if (erreur) pane.classList.add('erreur');
}

// The log, CR LF line ends, shown; a long one cut on the screen (whole when downloaded).
const lignesLogMontrees = 5000;
export function montrerLog(octets) {
  const texte = texteDesOctets(octets).replace(/\r\n/g, '\n');
  let fin = -1;
  for (let k = 0; k < lignesLogMontrees; ++k) {
    fin = texte.indexOf('\n', fin + 1);
    if (fin < 0) break;
  }
  $('log').textContent =
    fin < 0 ? texte : texte.slice(0, fin + 1) + `... (les ${lignesLogMontrees} premieres lignes : Telecharger .log donne tout)\n`;
}

export function brancherOnglets() {
  $('onglet-messages').addEventListener('click', () => montrerOnglet('messages'));
  $('onglet-log').addEventListener('click', () => montrerOnglet('log'));
}
