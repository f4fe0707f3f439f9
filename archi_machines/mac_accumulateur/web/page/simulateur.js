// simulateur.js — the simulator's panel on the window's session (the module's Seance): the
// program as its listing or disassembly with the current line and breakpoints, registers and
// flags with what the last step changed, memory, the ports as lamps and switches, Pas,
// Retour, Lancer by slices, Arret, Init, the speed, the trace; the ends written as
// tarvik-simu writes them. What each action does and says is the session's; the panel shows
// it, as the window does.

import { creerListing } from './editeur.js';
import { motsDesOptions } from './lien.js';
import { hexa } from './octets.js';

const $ = (id) => document.getElementById(id);

const rangsMemoire = 8;
const octetsParRang = 16;
// The options the page takes: those of a run with the window, and -e and -m, which the page
// shows (the input port's values, the dumps after the end).
const optionsPrises = ['-s', '-e', '-m', '-p'];
// The console keeps its last lines.
const lignesConsole = 2000;

// page: {message, ajouterMessage, telecharger, options (the options' field), garder}.
export function creerSimulateur(M, page) {
  const seance = new M.Seance();
  // The program loaded: {nom, octets, source ({octets, nom} or null)}, to load again with
  // other options.
  let programme = null;
  let reglages = { poses: [], entrees: [], vidages: [], limite: 10000000 };
  let pointsArret = new Set();
  let debutMemoire = 0;
  // The steps done when the panel was last drawn.
  let pasMontres = -1;

  // ---- The panel's parts, made once ----
  const listing = creerListing($('programme'), basculer);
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
  for (const v of M.vitesses()) {
    const option = document.createElement('option');
    option.value = v.pasParSeconde;
    option.textContent = v.libelle;
    $('vitesse').append(option);
  }

  // ---- Texts ----
  function etat(texte, erreur = false) {
    $('etat').textContent = texte;
    $('etat').classList.toggle('erreur', erreur);
  }
  function ecrireConsole(texte) {
    if (!texte) return;
    const console_ = $('console');
    let contenu = console_.textContent + texte;
    const lignes = contenu.split('\n');
    if (lignes.length > lignesConsole + 1) contenu = lignes.slice(lignes.length - lignesConsole - 1).join('\n');
    console_.textContent = contenu;
    console_.scrollTop = console_.scrollHeight;
  }
  // The output port's writes since the last look, as tarvik-simu prints them.
  function prendreSorties() {
    const sorties = seance.sorties();
    if (sorties.perdues > 0) ecrireConsole(`(${sorties.perdues} sorties plus anciennes non montrees)\n`);
    ecrireConsole(sorties.lignes);
  }
  // An end met by Pas or Lancer: in the status, and, for an end of the run, in the console as
  // tarvik-simu writes it (the message of an invalid instruction or of the step limit, the
  // final state line), then the memory asked by -m.
  function signalerFin() {
    prendreSorties();
    const texte = seance.texteFin();
    etat(texte, seance.fin() === M.finInvalide || seance.fin() === M.finLimite);
    if (!seance.termine()) return;
    let fin = texte + '\n';
    for (const vidage of reglages.vidages) fin += seance.vidage(vidage.adresse, vidage.longueur);
    ecrireConsole(fin);
  }

  // ---- What the panel shows ----
  function montrer(sortie, texte, change) {
    if (sortie.value !== texte) sortie.value = texte;
    sortie.classList.toggle('change', Boolean(change));
  }
  function activer() {
    const charge = seance.charge();
    const enMarche = course.active;
    const peutAvancer = charge && !enMarche && !seance.termine();
    $('pas').disabled = !peutAvancer;
    $('lancer').disabled = !peutAvancer;
    $('arret').disabled = !enMarche;
    for (const id of ['retour', 'init', 'trace']) $(id).disabled = !charge || enMarche;
  }
  function afficherMemoire(e) {
    const memoire = seance.memoire();
    const depart = seance.memoireDepart();
    const ch = e.changements;
    for (let r = 0; r < rangsMemoire; ++r) {
      const debutRang = (debutMemoire + r * octetsParRang) & 0xffff;
      etiquettesRangs[r].textContent = '$' + hexa(debutRang, 4);
      for (let c = 0; c < octetsParRang; ++c) {
        const adresse = (debutRang + c) & 0xffff;
        const cellule = cellules[r * octetsParRang + c];
        const texte = hexa(memoire[adresse], 2);
        if (cellule.textContent !== texte) cellule.textContent = texte;
        const ecrit = ch.ecriture && adresse === ch.adresseEcrite;
        const classe =
          'octet' +
          (ecrit ? ' ecrit' : memoire[adresse] !== depart[adresse] ? ' modifie' : '') +
          (((adresse - e.pc) & 0xffff) < e.taillePc ? ' pc' : '');
        if (cellule.className !== classe) cellule.className = classe;
        cellule.title = '$' + hexa(adresse, 4) + ' = ' + memoire[adresse];
      }
    }
  }
  function afficher() {
    activer();
    if (!seance.charge()) return;
    const e = seance.etat();
    const ch = e.changements;
    montrer($('reg-a'), '$' + hexa(e.a, 2) + ' (' + e.a + ')', ch.a);
    montrer($('reg-x'), '$' + hexa(e.x, 4), ch.x);
    montrer($('reg-pc'), '$' + hexa(e.pc, 4), false);
    montrer($('reg-pas'), String(e.pas), false);
    for (const drapeau of ['n', 'z', 'v', 'c']) montrer($('drap-' + drapeau), e[drapeau] ? '1' : '0', ch[drapeau]);
    listing.courante(seance.ligneDe(e.pc));
    // Following the writes: after steps, the byte the last one wrote brought into view (a
    // redraw without a step leaves the view where the person put it).
    if ($('suivre').checked && ch.ecriture && e.pas !== pasMontres) {
      const decalage = (ch.adresseEcrite - debutMemoire) & 0xffff;
      if (decalage >= rangsMemoire * octetsParRang) debutMemoire = ch.adresseEcrite & 0xfff0;
    }
    pasMontres = e.pas;
    afficherMemoire(e);
    for (let bit = 0; bit < 8; ++bit) {
      lampes[bit].classList.toggle('allumee', ((e.sortie >> bit) & 1) === 1);
      const pose = ((e.niveau >> bit) & 1) === 1;
      if (signaux[bit].checked !== pose) signaux[bit].checked = pose;
    }
    $('lampes').setAttribute('aria-label', 'lampes de la sortie : $' + hexa(e.sortie, 2));
    $('octet-sortie').value = '$' + hexa(e.sortie, 2) + ' (' + e.sortie + ')';
    $('octet-entree').value = seance.entreeListe() ? 'valeurs -e' : '$' + hexa(e.niveau, 2);
    prendreSorties();
  }

  // The switches as the person left them, to the input port, before a step or a slice.
  function prendreSignaux() {
    let niveau = 0;
    let tenus = 0;
    for (let bit = 0; bit < 8; ++bit) {
      if (signaux[bit].checked) niveau |= 1 << bit;
      if (maintenus[bit].checked) tenus |= 1 << bit;
    }
    seance.signaux(niveau, tenus);
  }

  // ---- Loading ----
  // The page's options read as tarvik-simu reads its own: {poses, entrees, vidages, limite}
  // or {erreur}.
  function lireOptions(mots) {
    for (let k = 0; k < mots.length; k += 2)
      if (!optionsPrises.includes(mots[k])) return { erreur: `option non prise par la page : ${mots[k]} (-s, -e, -m et -p seulement)` };
    return M.lireReglages([...mots, 'prog.bin']);
  }

  // Loads the machine file's bytes, with the source's bytes and name when there is one (its
  // lines are shown when it gives these bytes); the refusal's text, or ''.
  function charger(nom, octets, source) {
    arreter();
    const lus = lireOptions(motsDesOptions(page.options.value));
    if (lus.erreur) return 'Options : ' + lus.erreur + ' ; ' + nom + ' n\'est pas charge';
    const refus = seance.ouvrir(nom, octets, Boolean(source), source ? source.octets : new Uint8Array(0),
      source ? source.nom : M.nomSourceVoisine(nom), lus.poses);
    if (refus) return refus;
    const memeProgramme = programme && programme.nom === nom && programme.octets.length === octets.length &&
      programme.octets.every((o, k) => o === octets[k]);
    const anciensPoints = memeProgramme ? pointsArret : new Set();
    programme = { nom, octets, source };
    reglages = lus;
    seance.limite(lus.limite);
    seance.valeursEntree(lus.entrees);
    for (const s of signaux) s.disabled = lus.entrees.length > 0;
    for (const m of maintenus) m.disabled = lus.entrees.length > 0;
    listing.programme(seance.lignes());
    pointsArret = new Set();
    for (const ligne of anciensPoints) if (seance.basculerPointArret(ligne)) pointsArret.add(ligne);
    listing.pointsArret(pointsArret);
    $('nom-programme').textContent = nom;
    $('origine').textContent = '(' + seance.origine() + ')';
    debutMemoire = seance.etat().chargement & 0xfff0;
    $('console').textContent = '';
    etat(seance.texteOuvert());
    afficher();
    return '';
  }

  // The options typed, applied with Return: the program loaded again with them.
  function appliquerOptions() {
    const lus = lireOptions(motsDesOptions(page.options.value));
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
  page.options.addEventListener('keydown', (e) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      appliquerOptions();
    }
  });

  // ---- Actions ----
  function basculer(index) {
    if (!seance.charge()) return null;
    const pose = seance.basculerPointArret(index);
    etat(seance.textePointArret(index), !pose);
    if (!pose) return null;
    if (pointsArret.has(index)) pointsArret.delete(index);
    else pointsArret.add(index);
    return new Set(pointsArret);
  }

  function pas() {
    if (course.active || !seance.charge() || seance.termine()) return;
    prendreSignaux();
    const texte = seance.pas();
    if (seance.fin() === M.finAucune) etat(texte);
    else signalerFin();
    afficher();
  }

  function retour() {
    if (course.active || !seance.charge()) return;
    const texte = seance.retour();
    etat(texte);
    afficher();
  }

  function init() {
    if (course.active || !seance.charge()) return;
    seance.init();
    $('console').textContent = '';
    etat(M.messageInit);
    afficher();
  }

  // Lancer: slices of about a frame's work at full speed (their size from the last one's
  // time, as the window sizes them), or the steps of each tick at a chosen speed; between two,
  // the page is drawn and answers (Arret, a breakpoint set). Nothing is scheduled once the
  // run stops: an idle page runs no timer.
  const course = { active: false, numero: 0, taille: 0, vitesse: 0, tic: 0, debutTics: 0, minuteur: null };
  const canal = new MessageChannel();
  canal.port1.onmessage = (evenement) => tranche(evenement.data);

  function lancer() {
    if (course.active || !seance.charge() || seance.termine()) return;
    course.active = true;
    course.numero += 1;
    course.taille = M.premiereTranche;
    course.vitesse = Number($('vitesse').value);
    course.tic = 0;
    course.debutTics = performance.now();
    etat(M.messageEnMarche);
    activer();
    canal.port2.postMessage(course.numero);
  }

  function tranche(numero) {
    course.minuteur = null;
    if (!course.active || numero !== course.numero) return;
    const vitesse = Number($('vitesse').value);
    if (vitesse !== course.vitesse) {
      course.vitesse = vitesse;
      course.tic = 0;
      course.debutTics = performance.now();
    }
    prendreSignaux();
    const debut = performance.now();
    const fin = seance.tranche(vitesse === 0 ? course.taille : M.pasDuTic(vitesse, ++course.tic));
    if (vitesse === 0) course.taille = M.trancheSuivante(course.taille, (performance.now() - debut) * 1000);
    if (fin !== M.finAucune) {
      course.active = false;
      signalerFin();
    }
    afficher();
    if (!course.active) return;
    if (vitesse === 0) {
      canal.port2.postMessage(numero);
    } else {
      const prochain = course.debutTics + (1000 * course.tic) / M.ticsParSeconde(vitesse);
      course.minuteur = setTimeout(() => tranche(numero), Math.max(0, prochain - performance.now()));
    }
  }

  // Arret: the run stops where it is, said as the window says it.
  function arret() {
    if (!course.active) return;
    arreter();
    etat(seance.texteArret());
    afficher();
  }
  function arreter() {
    course.active = false;
    course.numero += 1;
    clearTimeout(course.minuteur);
    course.minuteur = null;
  }

  function trace() {
    if (course.active || !seance.charge()) return;
    page.telecharger('trace_' + M.nomDeBase(seance.nomFichier().replace(/\.bin$/, '')) + '.txt', seance.traceTexte(), 'text/plain');
    etat('trace des derniers pas telechargee');
  }

  function allerA() {
    const texte = $('adresse').value;
    const adresse = seance.charge() ? seance.lireAdresse(texte) : -1;
    if (adresse < 0) {
      etat(M.texteAdresseIncomprise(texte), true);
      return;
    }
    debutMemoire = adresse & 0xfff0;
    etat(M.texteMemoire(adresse));
    afficher();
  }

  $('pas').addEventListener('click', pas);
  $('retour').addEventListener('click', retour);
  $('lancer').addEventListener('click', lancer);
  $('arret').addEventListener('click', arret);
  $('init').addEventListener('click', init);
  $('trace').addEventListener('click', trace);
  $('adresse').addEventListener('keydown', (e) => {
    if (e.key === 'Enter') {
      e.preventDefault();
      allerA();
    }
  });
  $('memoire-avant').addEventListener('click', () => {
    debutMemoire = (debutMemoire - rangsMemoire * octetsParRang) & 0xffff;
    afficher();
  });
  $('memoire-apres').addEventListener('click', () => {
    debutMemoire = (debutMemoire + rangsMemoire * octetsParRang) & 0xffff;
    afficher();
  });
  afficher();
  etat('aucun programme : Assembler (Ctrl+Entree) la source, ou Ouvrir un fichier machine .bin');

  return {
    charger,
    lireOptions,
    pas,
    retour,
    lancer,
    arret,
    arreter,
    init,
    enMarche: () => course.active,
  };
}
