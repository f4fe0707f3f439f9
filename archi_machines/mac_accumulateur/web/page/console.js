// console.js — the simulator's status line and its console: what tarvik-simu writes for the
// same run (the output port's writes, the count of the older ones not kept, the end of a run
// and the dumps asked), as the session keeps it; a step undone takes its lines back.

import { $ } from './element.js';

// The status: the text, marked as an error or not.
export function etat(texte, erreur = false) {
  $('etat').textContent = texte;
  $('etat').classList.toggle('erreur', erreur);
}

// The console as the session says it, its last line in view; untouched when unchanged.
export function montrerConsole(seance) {
  const console_ = $('console');
  const texte = seance.charge() ? seance.console() : '';
  if (console_.textContent === texte) return;
  console_.textContent = texte;
  console_.scrollTop = console_.scrollHeight;
}
