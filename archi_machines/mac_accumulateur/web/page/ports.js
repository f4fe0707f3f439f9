// ports.js — the simulator's ports: the output port's lamps and byte, the input port's
// switches (a signal set, and held or not), the byte they give now and the last byte the
// program read, as the session gives them; the switches handed to the session when they
// change and before a step or a slice.

import { $ } from './element.js';

export function creerPorts(M, seance) {
  const lampes = [];
  const signaux = [];
  const maintenus = [];
  const tableSignaux = document.createElement('table');
  tableSignaux.className = 'signaux';
  const ligneBits = tableSignaux.insertRow();
  const ligneSignal = tableSignaux.insertRow();
  const ligneMaintenu = tableSignaux.insertRow();
  ligneBits.insertCell().textContent = 'bit';
  ligneSignal.insertCell().textContent = 'Signal';
  ligneMaintenu.insertCell().textContent = 'Maintenu';
  for (let bit = 0; bit < 8; ++bit) {
    const lampe = document.createElement('span');
    lampe.className = 'lampe';
    lampe.title = 'bit ' + bit;
    const numero = document.createElement('span');
    numero.textContent = bit;
    lampe.append(numero);
    $('lampes').append(lampe);
    lampes.push(lampe);
    ligneBits.insertCell().textContent = bit;
    const signal = document.createElement('input');
    signal.type = 'checkbox';
    signal.setAttribute('aria-label', 'signal du bit ' + bit);
    signal.title = 'Signal du bit ' + bit + ' : une impulsion, lue une fois, sauf s\'il est maintenu';
    ligneSignal.insertCell().append(signal);
    signaux.push(signal);
    const maintenu = document.createElement('input');
    maintenu.type = 'checkbox';
    maintenu.setAttribute('aria-label', 'bit ' + bit + ' maintenu');
    maintenu.title = 'Bit ' + bit + ' maintenu : le signal reste pose apres sa lecture';
    ligneMaintenu.insertCell().append(maintenu);
    maintenus.push(maintenu);
  }
  $('interrupteurs').append(tableSignaux);

  // The switches as the person left them, to the input port, before a step or a slice, and
  // as soon as they change: the byte beside them is what the port gives now.
  function prendre() {
    let niveau = 0;
    let tenus = 0;
    for (let bit = 0; bit < 8; ++bit) {
      if (signaux[bit].checked) niveau |= 1 << bit;
      if (maintenus[bit].checked) tenus |= 1 << bit;
    }
    seance.signaux(niveau, tenus);
  }
  tableSignaux.addEventListener('change', () => {
    if (!seance.charge()) return;
    prendre();
    $('octet-entree').value = seance.etat().entree;
  });

  return {
    // e: the session's etat().
    afficher(e) {
      for (let bit = 0; bit < 8; ++bit) {
        lampes[bit].classList.toggle('allumee', ((e.octetSortie >> bit) & 1) === 1);
        const pose = ((e.niveau >> bit) & 1) === 1;
        if (signaux[bit].checked !== pose) signaux[bit].checked = pose;
      }
      $('lampes').setAttribute('aria-label', 'lampes de la sortie : $' + M.hexa(e.octetSortie, 2));
      $('octet-sortie').value = e.sortie;
      $('octet-entree').value = e.entree;
      $('octet-lu').value = e.lu;
    },
    prendre,
    // The switches are off while the port reads the values of -e.
    activer() {
      const liste = seance.entreeListe();
      for (const s of signaux) s.disabled = liste;
      for (const m of maintenus) m.disabled = liste;
    },
  };
}
