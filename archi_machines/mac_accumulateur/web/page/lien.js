// lien.js — the link that opens the page with a program:
//   tarvik.html#source=<base64url of the source's bytes>&s=ADR:V,V,...&e=V,V,...
// s may be repeated; s and e mean what -s and -e mean to tarvik-simu, and are read by the
// simulator's own option reader (the module's lireReglages), not here.

import { base64url, depuisBase64url } from './octets.js';

// The parts of a link's fragment (without its "#"): {source (bytes), options (the
// arguments -s ... -e ... in their order)}, or {erreur} saying what is wrong; null when the
// fragment holds no source (an empty one, or the page's own anchors).
export function lireLien(fragment) {
  if (!fragment) return null;
  const parties = fragment.split('&');
  if (!parties.some((p) => p.startsWith('source='))) return null;
  let source = null;
  const options = [];
  for (const partie of parties) {
    const egal = partie.indexOf('=');
    const cle = egal < 0 ? partie : partie.slice(0, egal);
    let valeur;
    try {
      valeur = decodeURIComponent(egal < 0 ? '' : partie.slice(egal + 1));
    } catch {
      return { erreur: `lien mal forme : "${partie}" n'est pas un texte de lien valide` };
    }
    if (cle === 'source') {
      if (source !== null) return { erreur: 'lien mal forme : source donnee deux fois' };
      source = depuisBase64url(valeur);
      if (source === null) return { erreur: 'lien mal forme : la source n\'est pas en base64url' };
    } else if (cle === 's' || cle === 'e') {
      options.push('-' + cle, valeur);
    } else {
      return { erreur: `lien mal forme : parametre inconnu "${cle}" (source, s et e seulement)` };
    }
  }
  return { source, options };
}

// A value in the fragment: what a fragment cannot hold, or would read as a separator, is
// escaped; "$", ":" and "," are kept, so that the link reads as the command line.
function valeurDeLien(valeur) {
  return encodeURIComponent(valeur).replace(/%24/g, '$').replace(/%3A/g, ':').replace(/%2C/g, ',');
}

// The fragment of a link to the source's bytes with the options' -s and -e values (the
// words of the page's options, "-s", "ADR:V,V", "-e", "V,V"...); other options are not
// carried.
export function ecrireLien(octets, options) {
  let fragment = 'source=' + base64url(octets);
  for (let k = 0; k + 1 < options.length; ++k) {
    if (options[k] === '-s' || options[k] === '-e') {
      fragment += '&' + options[k].slice(1) + '=' + valeurDeLien(options[k + 1]);
      ++k;
    }
  }
  return fragment;
}

// The words of a command line's options, as a shell cuts them: blanks separate them, single
// quotes keep what they hold (so that a command copied from the examples' README reads).
export function motsDesOptions(texte) {
  const mots = [];
  let mot = '';
  let dansUnMot = false;
  let entreApostrophes = false;
  for (const c of texte) {
    if (c === "'") {
      entreApostrophes = !entreApostrophes;
      dansUnMot = true;
    } else if (/\s/.test(c) && !entreApostrophes) {
      if (dansUnMot) mots.push(mot);
      mot = '';
      dansUnMot = false;
    } else {
      mot += c;
      dansUnMot = true;
    }
  }
  if (dansUnMot) mots.push(mot);
  return mots;
}
