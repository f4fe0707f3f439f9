// exercice.js — the exercise's panel: the exercise that tarvik-note -w put into the page (its
// data block, visible cases only) or that a link gives (#exercice=<base64url>, refused when
// it has hidden cases: the student could read them). Its title, statement and visible
// cases; Verifier grades the editor's source on them (verification.js); a click
// on a case puts its data into the simulator's options; Rendre saves the source under the
// exercise's file name. The source is kept per exercise by the browser.

import { $ } from './element.js';
import { message } from './messages.js';
import { depuisBase64url } from './octets.js';
import { creerVerification, depuisOctets } from './verification.js';

const prefixeLien = 'exercice=';

// Texts cross the module as bytes: the exercise's UTF-8 goes in, the lines come back so.
const versOctets = (texte) => new TextEncoder().encode(texte);

function element(balise, classe, texte) {
  const e = document.createElement(balise);
  if (classe) e.className = classe;
  if (texte !== undefined) e.textContent = texte;
  return e;
}

// page: {module(), source (source.js), simulateur(), assembler(), telecharger}.
export function creerExercice(page) {
  // {octets, numeros, lu (lireExercice's), cle} of the exercise shown, or null.
  let courant = null;
  let minuteur = null;

  function cleDe(octets) {
    let h = 5381;
    for (const o of octets) h = ((h * 33) ^ o) >>> 0;
    return 'tarvik.exercice.' + h.toString(36) + '.' + octets.length;
  }
  function garder() {
    if (!courant) return;
    try {
      window.localStorage.setItem(courant.cle, page.source.editeur.texte());
    } catch {
      // The browser refuses: the source stays in the editor, Rendre saves it.
    }
  }

  // Shows the exercise; depart or the kept source in the editor.
  function montrer(octets, numeros, caches) {
    const M = page.module();
    const lu = M.lireExercice(octets);
    if (lu.erreur) return 'exercice refuse : ' + depuisOctets(lu.erreur);
    courant = { octets, numeros, lu, cle: cleDe(octets), caches: caches || depuisOctets(lu.caches) };
    $('exercice').hidden = false;
    $('titre-exercice').textContent = depuisOctets(lu.titre);
    $('titre-exercice').title = $('titre-exercice').textContent;
    const enonce = $('enonce');
    enonce.replaceChildren(...lu.enonce.map((ligne) => element('p', '', depuisOctets(ligne))));
    const liste = $('cas-exercice');
    liste.replaceChildren();
    lu.cas.forEach((cas, k) => {
      if (cas.cache) return;
      const li = element('li', 'cas');
      const bouton = element('button', 'nom-cas', `${depuisOctets(cas.nom)} (${cas.points} pt)`);
      bouton.title = 'Charger ses donnees dans le simulateur : ' + (cas.options || 'aucune');
      bouton.addEventListener('click', () => chargerCas(k));
      li.append(bouton, element('pre', 'texte-cas', depuisOctets(cas.texte)), element('pre', 'retour-cas'));
      li.dataset.numero = String(k);
      liste.append(li);
    });
    $('caches-exercice').textContent = courant.caches;
    $('verification').textContent = '';
    let garde = null;
    try {
      garde = window.localStorage.getItem(courant.cle);
    } catch {
      garde = null;
    }
    const nom = depuisOctets(lu.fichier) || page.source.nom();
    if (garde !== null) page.source.ouvrir(nom, garde);
    else if (lu.depart) page.source.ouvrir(nom, depuisOctets(lu.depart));
    else page.source.ouvrir(nom, page.source.editeur.texte());
    return '';
  }

  function chargerCas(k) {
    const options = courant.lu.cas[k].options;
    $('options').value = options;
    $('options').dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true }));
    $('options').dispatchEvent(new Event('change'));
    message(`cas "${depuisOctets(courant.lu.cas[k].nom)}" : ${options || 'sans donnees'} dans les options du simulateur`);
  }

  function rendre() {
    const M = page.module();
    if (!M || !courant) return;
    const source = page.source.ecriteOuSignalee(M);
    if (!source) return;
    garder();
    const nom = depuisOctets(courant.lu.fichier) || page.source.nom();
    page.telecharger(nom, source.octets, 'text/plain');
    page.source.enregistree();
    message(`${nom} rendu (${source.octets.length} octets, fini par END sans fin de ligne)` +
      (source.avertissement ? '\n' + source.avertissement : ''), Boolean(source.avertissement));
  }

  // The exercise inside the page (tarvik-note -w), else the link's; 'aucun' when neither.
  function ouvrir() {
    const bloc = document.getElementById('exercice-donnees');
    if (bloc) {
      const donnees = JSON.parse(bloc.textContent);
      const refus = montrer(versOctets(donnees.texte), donnees.numeros, donnees.caches);
      if (refus) message(refus, true);
      return 'ouvert';
    }
    return ouvrirLien();
  }

  function ouvrirLien() {
    const fragment = window.location.hash.slice(1);
    if (!fragment.startsWith(prefixeLien)) return 'aucun';
    window.history.replaceState(null, '', window.location.pathname + window.location.search);
    const refuser = (texte) => (message(texte + ' ; la source de l\'editeur est inchangee', true), 'refuse');
    const octets = depuisBase64url(fragment.slice(prefixeLien.length));
    if (!octets) return refuser('lien d\'exercice mal forme : pas du base64url');
    const lu = page.module().lireExercice(octets);
    if (lu.erreur) return refuser('lien d\'exercice refuse : ' + depuisOctets(lu.erreur));
    if (lu.cas.some((cas) => cas.cache))
      return refuser('lien d\'exercice refuse : il a des cas caches, que l\'etudiant lirait dans le lien (tarvik-note -w fait la page)');
    const refus = montrer(octets, lu.cas.map((_, k) => k + 1), '');
    return refus ? refuser(refus) : 'ouvert';
  }

  const verification = creerVerification(page, () => courant, garder);
  $('verifier').addEventListener('click', () => verification.verifier());
  $('rendre').addEventListener('click', () => rendre());
  // Each change of the text kept once the typing pauses.
  page.sourceChangee = () => {
    if (!courant) return;
    clearTimeout(minuteur);
    minuteur = setTimeout(garder, 400);
  };
  window.addEventListener('pagehide', () => garder());
  return {
    ouvrir,
    ouvrirLien,
    verifier: verification.verifier,
    enCours: verification.enCours,
    arreter: verification.arreter,
    lienExercice: () => window.location.hash.startsWith('#' + prefixeLien),
  };
}
