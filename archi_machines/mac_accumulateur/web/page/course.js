// course.js — Lancer and Arret: the session's slices, each sized by the session from the last
// one's time at full speed, or the steps of each of its ticks at a chosen speed; between two,
// the page is drawn and answers (Arret, a breakpoint set). Nothing is scheduled once the run
// stops: an idle page runs no timer.

import { $ } from './element.js';

// avant(): before each slice (the switches to the session); apres(fin): after it, with the
// end it met (M.finAucune: none), the run then over or not.
export function creerCourse(M, seance, { avant, apres }) {
  const course = { active: false, numero: 0, minuteur: null };
  const canal = new MessageChannel();
  canal.port1.onmessage = (evenement) => tranche(evenement.data);
  const vitesse = () => Number($('vitesse').value);

  function tranche(numero) {
    course.minuteur = null;
    if (!course.active || numero !== course.numero) return;
    const choisie = vitesse();
    avant();
    const fin = seance.trancheCourse(choisie);
    if (fin !== M.finAucune) course.active = false;
    apres(fin);
    if (!course.active) return;
    if (choisie === 0) canal.port2.postMessage(numero);
    else course.minuteur = setTimeout(() => tranche(numero), Math.max(0, seance.attenteCourseMs()));
  }

  return {
    enMarche: () => course.active,
    // The run started; false when it cannot be.
    lancer() {
      if (course.active) return false;
      course.active = true;
      course.numero += 1;
      seance.commencerCourse(vitesse());
      canal.port2.postMessage(course.numero);
      return true;
    },
    // The run stopped where it is; false when none went on.
    arreter() {
      const active = course.active;
      course.active = false;
      course.numero += 1;
      clearTimeout(course.minuteur);
      course.minuteur = null;
      return active;
    },
  };
}
