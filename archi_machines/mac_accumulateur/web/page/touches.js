// touches.js — the page's keys: Ctrl+Enter assembles, Ctrl+Shift+Enter checks the exercise, Ctrl+S saves, Ctrl+O opens, Escape
// stops a run or a check; P, R, L and I are the simulator's buttons where the keys are not text.

import { $ } from './element.js';

// Where the keys are text: the editor, a field, a list. A check box or a button takes the
// simulator's keys.
function dansUnChamp(cible) {
  if (!(cible instanceof HTMLElement)) return false;
  if (cible.tagName === 'INPUT') return !['checkbox', 'radio', 'button'].includes(cible.type);
  return cible.isContentEditable || ['SELECT', 'TEXTAREA'].includes(cible.tagName);
}

// page: {assembler(), verifier(), verificationEnCours(), arreterVerification(), enregistrer(), simulateur()}.
export function brancherTouches(page) {
  document.addEventListener('keydown', (evenement) => {
    const ctrl = evenement.ctrlKey || evenement.metaKey;
    const simulateur = page.simulateur();
    if (ctrl && evenement.shiftKey && evenement.key === 'Enter') {
      // In the editor, its own keys have done it.
      if (!evenement.defaultPrevented) page.verifier();
      evenement.preventDefault();
    } else if (ctrl && evenement.key === 'Enter') {
      evenement.preventDefault();
      page.assembler();
    } else if (ctrl && (evenement.key === 's' || evenement.key === 'S')) {
      evenement.preventDefault();
      page.enregistrer();
    } else if (ctrl && (evenement.key === 'o' || evenement.key === 'O')) {
      evenement.preventDefault();
      $('fichier').click();
    } else if (evenement.key === 'Escape' && (simulateur.enMarche() || page.verificationEnCours())) {
      evenement.preventDefault();
      simulateur.arret();
      page.arreterVerification();
    } else if (!ctrl && !evenement.altKey && !dansUnChamp(evenement.target)) {
      const action = { p: 'pas', r: 'retour', l: 'lancer', i: 'init' }[evenement.key.toLowerCase()];
      if (action) {
        evenement.preventDefault();
        simulateur[action]();
      }
    }
  });
}
