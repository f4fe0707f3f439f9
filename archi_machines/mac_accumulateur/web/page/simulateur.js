// simulateur.js — the simulator's panel on the window's session (the module's Seance): the
// program as its listing or disassembly with the current line and the session's breakpoints,
// the registers (registres.js), memory (memoire.js), the ports (ports.js), the machine's
// remarks (remarques.js), the status and the console (console.js), Pas, Retour, Lancer and Arret (course.js), Init, the speed, the trace,
// the options (options.js). What each action does and says is the session's; the panel shows
// it, as the window does.

import { creerListing } from './listing.js';
import { $ } from './element.js';
import { etat, montrerConsole } from './console.js';
import { creerCourse } from './course.js';
import { creerMemoire } from './memoire.js';
import { motsTapes, brancherOptions } from './options.js';
import { creerPorts } from './ports.js';
import { afficherRegistres } from './registres.js';
import { creerRemarques } from './remarques.js';

// page: {telecharger, options (the options' field), garder}.
export function creerSimulateur(M, page) {
  const seance = new M.Seance();
  // The program loaded: {nom, octets, source ({listing, nom} or null)}, to load again with
  // other options.
  let programme = null;
  // A source's listing given to charger is the simulator's: deleted once no program holds it.
  function liberer(source) {
    if (source && source !== programme?.source) source.listing.delete();
  }

  const listing = creerListing($('programme'), {
    basculer,
    pointsArret: () => (seance.charge() ? seance.lignesPointsArret() : []),
  });
  const memoire = creerMemoire(M, seance, etat);
  const ports = creerPorts(M, seance);
  const course = creerCourse(M, seance, {
    avant: () => ports.prendre(),
    apres(fin) {
      if (fin !== M.finAucune) signalerFin();
      afficher();
    },
  });
  const remarques = creerRemarques(seance, choisirRemarque);
  for (const v of M.vitesses()) {
    const option = document.createElement('option');
    option.value = v.pasParSeconde;
    option.textContent = v.libelle;
    $('vitesse').append(option);
  }

  // An end met by Pas or Lancer, in the status (the console says it as tarvik-simu does).
  function signalerFin() {
    etat(seance.texteFin(), seance.fin() === M.finInvalide || seance.fin() === M.finLimite);
  }

  function activer() {
    const charge = seance.charge();
    const enMarche = course.enMarche();
    const peutAvancer = charge && !enMarche && !seance.termine();
    $('pas').disabled = !peutAvancer;
    $('lancer').disabled = !peutAvancer;
    $('arret').disabled = !enMarche;
    for (const id of ['retour', 'init', 'trace']) $(id).disabled = !charge || enMarche;
  }

  function afficher() {
    activer();
    remarques.afficher();
    if (!seance.charge()) return;
    const e = seance.etat();
    afficherRegistres(e);
    listing.courante(seance.ligneDe(e.adressePc));
    memoire.afficher(e);
    ports.afficher(e);
    montrerConsole(seance);
  }

  // ---- Loading ----
  // Loads the machine file's bytes, with the listing and name of the source beside it when
  // there is one (its lines are shown when it gives these bytes), and the options typed; the
  // refusal's text, or ''. The same program loaded again keeps its breakpoints.
  function charger(nom, octets, source) {
    course.arreter();
    const mots = motsTapes(page.options);
    const lus = M.lireOptionsPage(mots);
    if (lus.erreur) {
      liberer(source);
      return 'Options : ' + lus.erreur + ' ; ' + nom + ' n\'est pas charge';
    }
    const memeProgramme = programme && programme.nom === nom && programme.octets.length === octets.length &&
      programme.octets.every((o, k) => o === octets[k]);
    const anciensPoints = memeProgramme ? seance.lignesPointsArret() : [];
    const refus = seance.ouvrir(nom, octets, source ? source.listing : null, source ? source.nom : M.nomSourceVoisine(nom), mots);
    if (refus) {
      liberer(source);
      return refus;
    }
    if (programme?.source && programme.source !== source) programme.source.listing.delete();
    programme = { nom, octets, source };
    ports.activer();
    listing.programme(seance.lignes());
    for (const ligne of anciensPoints) seance.basculerPointArret(ligne);
    listing.rafraichirPoints();
    $('nom-programme').textContent = nom;
    $('origine').textContent = '(' + seance.origine() + ')';
    memoire.depuis(seance.etat().chargement);
    etat(seance.texteOuvert());
    afficher();
    return '';
  }

  // The options typed, applied with Return: the program loaded again with them.
  function appliquerOptions() {
    const lus = M.lireOptionsPage(motsTapes(page.options));
    if (lus.erreur) {
      etat('Options : ' + lus.erreur, true);
      return;
    }
    page.garder();
    if (!programme) {
      etat('options prises pour le prochain programme');
      return;
    }
    const refus = charger(programme.nom, programme.octets, programme.source);
    etat(refus || 'options appliquees : ' + seance.texteOuvert(), Boolean(refus));
  }
  brancherOptions(page.options, appliquerOptions);

  // ---- Actions ----
  // A breakpoint set or removed on a line of the listing, said in the status.
  function basculer(index) {
    if (!seance.charge()) return;
    const pose = seance.basculerPointArret(index);
    etat(seance.textePointArret(index), !pose);
    if (pose) listing.rafraichirPoints();
  }

  function pas() {
    if (course.enMarche() || !seance.charge() || seance.termine()) return;
    ports.prendre();
    const texte = seance.avancer();
    if (seance.fin() === M.finAucune) etat(texte);
    else signalerFin();
    afficher();
  }

  function retour() {
    if (course.enMarche() || !seance.charge()) return;
    etat(seance.reculer());
    afficher();
  }

  // A remark chosen in the list: back before its step as the session can, said in the
  // status, its line marked in the program.
  function choisirRemarque(numero) {
    if (course.enMarche() || !seance.charge()) return;
    const ligne = seance.remarques()[numero]?.ligne ?? -1;
    etat(seance.choisirRemarque(numero));
    afficher();
    listing.remarquee(ligne);
  }

  function init() {
    if (course.enMarche() || !seance.charge()) return;
    seance.init();
    etat(M.messageInit);
    afficher();
  }

  function lancer() {
    if (course.enMarche() || !seance.charge() || seance.termine()) return;
    course.lancer();
    etat(M.messageEnMarche);
    activer();
  }

  // Arret: the run stops where it is, said as the window says it.
  function arret() {
    if (!course.arreter()) return;
    etat(seance.texteArret());
    afficher();
  }

  function trace() {
    if (course.enMarche() || !seance.charge()) return;
    page.telecharger(seance.nomTrace(), seance.traceTexte(), 'text/plain');
    etat('trace des derniers pas telechargee');
  }

  $('pas').addEventListener('click', pas);
  $('retour').addEventListener('click', retour);
  $('lancer').addEventListener('click', lancer);
  $('arret').addEventListener('click', arret);
  $('init').addEventListener('click', init);
  $('trace').addEventListener('click', trace);
  memoire.brancher(afficher);
  afficher();
  etat('aucun programme : Assembler (Ctrl+Entree) la source, ou Ouvrir un fichier machine .bin');

  return {
    charger,
    lireOptions: (mots) => M.lireOptionsPage(mots),
    pas,
    retour,
    lancer,
    arret,
    arreter: () => course.arreter(),
    init,
    enMarche: () => course.enMarche(),
  };
}
