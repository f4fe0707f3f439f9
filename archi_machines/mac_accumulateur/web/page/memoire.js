// memoire.js — the simulator's memory view: 8 rows of 16 bytes from a multiple of 16, each
// byte with the session's marks (written by the last step, changed since the start, among
// the bytes at PC), the rows moved by their buttons, by an address typed, and, when "suivre
// les ecritures" is checked, to the byte the last steps wrote to memory (a write to the
// output port is the lamps', the session says which).

import { $ } from './element.js';

const rangsMemoire = 8;
const octetsParRang = 16;
const octetsMontres = rangsMemoire * octetsParRang;

// M: the module; seance: its Seance; etat(texte, erreur): the status.
export function creerMemoire(M, seance, etat) {
  let debut = 0;
  // The steps done when the view was last drawn.
  let pasMontres = -1;
  const cellules = [];
  const etiquettesRangs = [];
  for (let r = 0; r < rangsMemoire; ++r) {
    const rang = document.createElement('div');
    rang.className = 'rang';
    const etiquette = document.createElement('span');
    etiquette.className = 'adresse-rang';
    rang.append(etiquette);
    etiquettesRangs.push(etiquette);
    for (let c = 0; c < octetsParRang; ++c) {
      const cellule = document.createElement('span');
      cellule.className = 'octet';
      rang.append(cellule);
      cellules.push(cellule);
    }
    $('memoire').append(rang);
  }

  // e: the session's etat().
  function afficher(e) {
    // Following the writes: after steps, the byte the last one wrote to memory brought into
    // view (a redraw without a step leaves the view where the person put it).
    if ($('suivre').checked && e.ecriture && e.pasFaits !== pasMontres) {
      const decalage = (e.adresseEcrite - debut) & 0xffff;
      if (decalage >= octetsMontres) debut = e.adresseEcrite & 0xfff0;
    }
    pasMontres = e.pasFaits;
    const marques = seance.marques(debut, octetsMontres);
    // Taken after the marks: a view of the module's memory lasts until it grows.
    const memoire = seance.memoire();
    for (let r = 0; r < rangsMemoire; ++r) {
      const debutRang = (debut + r * octetsParRang) & 0xffff;
      etiquettesRangs[r].textContent = '$' + M.hexa(debutRang, 4);
      for (let c = 0; c < octetsParRang; ++c) {
        const adresse = (debutRang + c) & 0xffff;
        const rang = r * octetsParRang + c;
        const cellule = cellules[rang];
        const texte = M.hexa(memoire[adresse], 2);
        if (cellule.textContent !== texte) cellule.textContent = texte;
        const m = marques[rang];
        const classe =
          'octet' + (m & M.octetEcrit ? ' ecrit' : m & M.octetModifie ? ' modifie' : '') + (m & M.octetPc ? ' pc' : '');
        if (cellule.className !== classe) cellule.className = classe;
        cellule.title = '$' + M.hexa(adresse, 4) + ' = ' + memoire[adresse];
      }
    }
  }

  // The address typed, then Return: memory from its row, or why it is not understood.
  function allerA(afficherTout) {
    const texte = $('adresse').value;
    const adresse = seance.charge() ? seance.lireAdresse(texte) : -1;
    if (adresse < 0) {
      etat(M.texteAdresseIncomprise(texte), true);
      return;
    }
    debut = adresse & 0xfff0;
    etat(M.texteMemoire(adresse));
    afficherTout();
  }

  return {
    afficher,
    // Wires the address field and the buttons; afficherTout redraws the panel.
    brancher(afficherTout) {
      $('adresse').addEventListener('keydown', (e) => {
        if (e.key === 'Enter') {
          e.preventDefault();
          allerA(afficherTout);
        }
      });
      $('memoire-avant').addEventListener('click', () => {
        debut = (debut - octetsMontres) & 0xffff;
        afficherTout();
      });
      $('memoire-apres').addEventListener('click', () => {
        debut = (debut + octetsMontres) & 0xffff;
        afficherTout();
      });
    },
    // A new program: memory from the row of its load address.
    depuis(adresse) {
      debut = adresse & 0xfff0;
    },
  };
}
