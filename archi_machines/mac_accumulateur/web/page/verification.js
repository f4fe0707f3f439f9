// verification.js — Verifier: the editor's source graded on the exercise's visible cases by
// the grader's own reader and correction in the module (VerificationExercice), in slices of
// about 15 ms so that the page stays live between two (Arret and Escape stop it); each case
// shown as the lines retours/NOM.txt would hold, then the total over the visible cases.

import { $ } from './element.js';
import { message } from './messages.js';

// Texts come back from the module as bytes (UTF-8).
export const depuisOctets = (chaine) => new TextDecoder().decode(Uint8Array.from(chaine, (c) => c.charCodeAt(0)));

// page: {module(), source, simulateur(), assembler()}; exercice(): the exercise shown
// ({octets, numeros, caches}) or null; garder(): keeps the source for the exercise.
export function creerVerification(page, exercice, garder) {
  // The check under way: {objet (the module's VerificationExercice), numero, pas}, or null.
  let verification = null;
  // Each check's number: a slice posted for a check stopped since is dropped.
  let numero = 0;
  const canal = new MessageChannel();
  canal.port1.onmessage = (evenement) => tranche(evenement.data);
  // A slice's time in the browser: the page is drawn and answers between two.
  const dureeTranche = 15;

  function verifier() {
    const M = page.module();
    if (!M || !exercice()) return;
    arreterVerification(false);
    page.simulateur().arreter();
    const source = page.source.ecriteOuSignalee(M);
    if (!source) return;
    garder();
    const objet = new M.VerificationExercice(exercice().octets, source.octets, exercice().numeros);
    const erreur = depuisOctets(objet.erreur());
    if (erreur) {
      objet.delete();
      return message('exercice refuse : ' + erreur, true);
    }
    numero += 1;
    verification = { objet, numero, pas: 1 << 20 };
    for (const ligne of $('cas-exercice').children) {
      ligne.classList.remove('reussi', 'echoue');
      ligne.querySelector('.retour-cas').textContent = '';
    }
    // The first slice at once: a short exercise is answered in the click.
    tranche(verification.numero);
  }

  function tranche(numeroTranche) {
    if (!verification || verification.numero !== numeroTranche) return;
    const debut = performance.now();
    const fini = verification.objet.avancer(verification.pas);
    const duree = performance.now() - debut;
    if (fini) return conclure();
    // The next slice sized from this one's time, within a factor of 4.
    const facteur = Math.min(4, Math.max(0.25, dureeTranche / Math.max(duree, 0.1)));
    verification.pas = Math.max(1024, Math.round(verification.pas * facteur));
    $('arret').disabled = false;
    const n = $('cas-exercice').children.length;
    $('verification').textContent = `Verification en cours : cas ${Math.min(verification.objet.faits() + 1, n)} / ${n} (Arret ou Echap l'arrete)`;
    canal.port2.postMessage(numeroTranche);
  }

  // Stops the check under way; said when asked by the person.
  function arreterVerification(dire) {
    if (!verification) return false;
    const n = $('cas-exercice').children.length;
    const faits = verification.objet.faits();
    verification.objet.delete();
    verification = null;
    $('arret').disabled = !page.simulateur().enMarche();
    if (dire) {
      $('verification').textContent = `Verification arretee : ${faits} cas sur ${n} faits, pas de total`;
      message('Verifier arrete : ' + $('verification').textContent);
    }
    return true;
  }

  function conclure() {
    const r = verification.objet.resultat();
    arreterVerification(false);
    const probleme = depuisOctets(r.probleme);
    // Not assembled: no case was run (each fails, as in the feedback); the assembler says why
    // and marks its line, as for Assembler.
    if (r.nonAssemblee) page.assembler();
    const lignes = [...$('cas-exercice').children];
    r.cas.forEach((cas, k) => {
      lignes[k].classList.toggle('reussi', cas.reussi);
      lignes[k].classList.toggle('echoue', !cas.reussi);
      lignes[k].querySelector('.retour-cas').textContent = cas.lignes.map(depuisOctets).join('\n');
    });
    $('verification').textContent =
      (probleme ? 'Rendu : ' + probleme + '\n' : '') +
      (r.remarque ? 'Remarque : ' + depuisOctets(r.remarque) + '\n' : '') +
      `Cas visibles : ${r.obtenus} / ${r.total}` + (exercice().caches ? ` ; ${exercice().caches}` : '');
    if (!r.nonAssemblee) {
      page.source.editeur.erreur(null, '');
      message('Verifier : ' + $('verification').textContent.split('\n').pop());
    }
  }

  $('arret').addEventListener('click', () => arreterVerification(true));
  return { verifier, enCours: () => verification !== null, arreter: () => arreterVerification(true) };
}
