// registres.js — the simulator's registers and flags as the session writes them, those the
// last step changed marked.

import { $ } from './element.js';

function montrer(sortie, champ) {
  if (sortie.value !== champ.texte) sortie.value = champ.texte;
  sortie.classList.toggle('change', champ.change);
}

// e: the session's etat().
export function afficherRegistres(e) {
  montrer($('reg-a'), e.a);
  montrer($('reg-x'), e.x);
  montrer($('reg-pc'), e.pc);
  montrer($('reg-pas'), e.pas);
  ['n', 'z', 'v', 'c'].forEach((drapeau, k) => montrer($('drap-' + drapeau), e.drapeaux[k]));
}
