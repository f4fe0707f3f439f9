// console.js — the simulator's status line and its console: what tarvik-simu writes (the
// output port's writes, the end of a run and the dumps asked), its last lines kept.

import { $ } from './element.js';

// The console keeps its last lines.
const lignesConsole = 2000;

// The status: the text, marked as an error or not.
export function etat(texte, erreur = false) {
  $('etat').textContent = texte;
  $('etat').classList.toggle('erreur', erreur);
}

export function ecrireConsole(texte) {
  if (!texte) return;
  const console_ = $('console');
  let contenu = console_.textContent + texte;
  const lignes = contenu.split('\n');
  if (lignes.length > lignesConsole + 1) contenu = lignes.slice(lignes.length - lignesConsole - 1).join('\n');
  console_.textContent = contenu;
  console_.scrollTop = console_.scrollHeight;
}

export function viderConsole() {
  $('console').textContent = '';
}

// The output port's writes since the last look, as tarvik-simu prints them.
export function prendreSorties(seance) {
  const sorties = seance.sorties();
  if (sorties.perdues > 0) ecrireConsole(`(${sorties.perdues} sorties plus anciennes non montrees)\n`);
  ecrireConsole(sorties.lignes);
}
