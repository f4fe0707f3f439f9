// remarques.js — the machine's remarks (its probable errors) as the session lists them,
// under the ports, as the window shows them: each remark's text is the session's; a click on
// one asks the session to go back before its step and marks its line in the program.

import { $ } from './element.js';

// seance: the module's Seance; choisir(numero): the remark numero (from 0) chosen.
export function creerRemarques(seance, choisir) {
  const liste = $('remarques');
  // The texts shown, to leave the list untouched while they do not change.
  let montres = [];

  return {
    // The list drawn again from the session when its remarks changed.
    afficher() {
      const textes = seance.charge() ? seance.remarques().map((r) => r.texte) : [];
      if (textes.length === montres.length && textes.every((t, k) => t === montres[k])) return;
      montres = textes;
      liste.replaceChildren(...textes.map((texte, numero) => {
        const element = document.createElement('li');
        const bouton = document.createElement('button');
        bouton.type = 'button';
        bouton.textContent = texte;
        bouton.title = texte;
        bouton.addEventListener('click', () => choisir(numero));
        element.append(bouton);
        return element;
      }));
    },
  };
}
