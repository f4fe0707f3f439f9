// lien.js — the link that opens the page with a program:
//   tarvik.html#source=<base64url of the source's bytes>&nom=NOM.acc&s=ADR:V,V,...&e=V,V,...&m=ADR:LONG
// nom is the source's name (lien.acc when the link gives none); s and m may be repeated; s, e
// and m mean what -s, -e and -m mean to tarvik-simu, and are read by the simulator's own
// option reader (the module's lireOptionsPage), not here.

import { base64url, depuisBase64url } from './octets.js';

// The name of a link's program when the link gives none.
export const nomParDefaut = 'lien.acc';
// The longest address a browser opens (its address bar and its links), in characters.
export const longueurLienMax = 2 * 1024 * 1024;
const options = ['s', 'e', 'm'];

// A source's name that a link may carry: a file's name in .acc, without folder.
function nomAccepte(nom) {
  return nom.length <= 255 && /^[^/\\\x00-\x1f\x7f]+\.acc$/.test(nom);
}

// The parts of a link's fragment (without its "#"): {source (bytes), options (the
// arguments -s ... -e ... -m ... in their order), nom (when the link names its source)}, or
// {erreur} saying what is wrong; null when the fragment holds no source (an empty one, or
// the page's own anchors).
export function lireLien(fragment) {
  if (!fragment) return null;
  const parties = fragment.split('&');
  if (!parties.some((p) => p.startsWith('source='))) return null;
  let source = null;
  let nom = null;
  const mots = [];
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
    } else if (cle === 'nom') {
      if (nom !== null) return { erreur: 'lien mal forme : nom donne deux fois' };
      if (!nomAccepte(valeur)) return { erreur: `lien mal forme : nom de source invalide : "${valeur}" (un nom de fichier en .acc)` };
      nom = valeur;
    } else if (options.includes(cle)) {
      mots.push('-' + cle, valeur);
    } else {
      return { erreur: `lien mal forme : parametre inconnu "${cle}" (source, nom, s, e et m seulement)` };
    }
  }
  return nom === null ? { source, options: mots } : { source, options: mots, nom };
}

// A value in the fragment: what a fragment cannot hold, or would read as a separator, is
// escaped; "$", ":" and "," are kept, so that the link reads as the command line.
function valeurDeLien(valeur) {
  return encodeURIComponent(valeur).replace(/%24/g, '$').replace(/%3A/g, ':').replace(/%2C/g, ',');
}

// The fragment of a link to the source's bytes, named (nom left out when it is
// nomParDefaut), with the options' -s, -e and -m values (the words of the page's options,
// "-s", "ADR:V,V", "-e", "V,V"...); -p is not carried.
export function ecrireLien(octets, mots, nom = nomParDefaut) {
  let fragment = 'source=' + base64url(octets);
  if (nom !== nomParDefaut) fragment += '&nom=' + valeurDeLien(nom);
  for (let k = 0; k + 1 < mots.length; ++k) {
    if (options.includes(mots[k].slice(1)) && mots[k].startsWith('-')) {
      fragment += '&' + mots[k].slice(1) + '=' + valeurDeLien(mots[k + 1]);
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
