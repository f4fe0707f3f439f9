// options.js — the simulator's options field (-s, -e, -m and -p, as tarvik-simu takes them),
// read by the simulator's own option reader in the module; Return applies them.

import { motsDesOptions } from './lien.js';

// The words typed.
export function motsTapes(champ) {
  return motsDesOptions(champ.value);
}

// champ: the options' field; appliquer(): what Return does.
export function brancherOptions(champ, appliquer) {
  champ.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      appliquer();
    }
  });
}
