// assemblage.js — Assembler: the source's bytes assembled once by the module (the assembler's
// own code, its listing from the same parse), its texts in the messages, the error's line marked in the editor, the log, the
// machine file loaded into the simulator; the last assembly's .bin and .log to download.

import { $ } from './element.js';
import { message, ajouterMessage, montrerLog } from './messages.js';

// The frame in which the person sees the message, before a long work.
function apresAffichage() {
  return new Promise((fin) => requestAnimationFrame(() => setTimeout(fin, 0)));
}

// page: {module() (the module, or null), source (source.js), simulateur(), telecharger}.
export function creerAssemblage(page) {
  // The bytes of the last assembly: {base, log, machine (or null)}.
  let derniere = null;
  let enCours = false;

  async function assembler() {
    const M = page.module();
    if (!M || enCours) return;
    page.simulateur().arreter();
    const source = page.source.ecriteOuSignalee(M);
    if (!source) return;
    enCours = true;
    try {
      if (source.octets.length > 200000) {
        message(`assemblage de ${source.octets.length} octets en cours...`);
        await apresAffichage();
      }
      const base = M.nomDeBase(page.source.nom());
      const r = M.assembler(source.octets, base);
      // The assembler's texts, then what the page did to the source or says of it, a line each.
      let textes = r.erreurs + r.sortie;
      for (const ligne of [source.remarque, source.avertissement])
        if (ligne) textes += (textes.endsWith('\n') || !textes ? '' : '\n') + ligne;
      message(textes, r.statut !== 0);
      page.source.editeur.erreur(r.ligneErreur > 0 ? r.ligneErreur : null, r.erreurs.trim());
      derniere = { base, log: r.log, machine: r.machine.length ? r.machine : null };
      $('telecharger-log').disabled = false;
      $('telecharger-bin').disabled = !derniere.machine;
      montrerLog(r.log);
      // The parses the module has run: one for each Assembler (the listing is the same parse's).
      document.body.dataset.analyses = M.analysesFaites();
      if (derniere.machine) {
        // The simulator takes the listing, and deletes it when done.
        const refus = page.simulateur().charger(M.nomFichierMachine(base), derniere.machine, { listing: r.listing, nom: base + '.acc' });
        if (refus) ajouterMessage(refus, true);
      } else {
        r.listing.delete();
      }
    } catch (erreur) {
      message('erreur interne de la page : ' + erreur + ' ; la source est intacte', true);
    } finally {
      enCours = false;
    }
  }

  $('assembler').addEventListener('click', () => assembler());
  $('telecharger-bin').addEventListener('click', () => {
    if (derniere?.machine) page.telecharger(derniere.base + '.bin', derniere.machine, 'application/octet-stream');
  });
  $('telecharger-log').addEventListener('click', () => {
    if (derniere) page.telecharger(derniere.base + '.log', derniere.log, 'text/plain');
  });
  return assembler;
}
