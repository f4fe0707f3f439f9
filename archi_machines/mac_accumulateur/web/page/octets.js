// octets.js — the bytes of the page's files and texts. A source is read and written as the
// programs read it: ISO 8859-1, one byte a character; the editor's text becomes those bytes
// again, and the page's link carries them in base64url.

// The text of bytes read as ISO 8859-1: each byte the character of its code.
export function texteDesOctets(octets) {
  let texte = '';
  const morceau = 8192;
  for (let k = 0; k < octets.length; k += morceau)
    texte += String.fromCharCode.apply(null, octets.subarray(k, k + morceau));
  return texte;
}

// The bytes of a text written in ISO 8859-1; {octets} or, for a character that has no byte
// there, {ligne, caractere} (the line counted from 1).
export function octetsDuTexte(texte) {
  const octets = new Uint8Array(texte.length);
  for (let k = 0; k < texte.length; ++k) {
    const code = texte.charCodeAt(k);
    if (code > 0xff) {
      const avant = texte.slice(0, k);
      const ligne = avant.split('\n').length;
      return { ligne, caractere: String.fromCodePoint(texte.codePointAt(k)) };
    }
    octets[k] = code;
  }
  return { octets };
}

// The first byte that no source holds: a NUL, or a control character other than the tab,
// the line feed and the carriage return, or -1. A file that has one is not a source (a
// machine file, a picture...).
export function octetBinaire(octets) {
  for (let k = 0; k < octets.length; ++k) {
    const o = octets[k];
    if (o < 0x20 && o !== 0x09 && o !== 0x0a && o !== 0x0d) return k;
    if (o === 0x7f) return k;
  }
  return -1;
}

const alphabet = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';

// Bytes in base64url, without padding.
export function base64url(octets) {
  let texte = '';
  for (let k = 0; k < octets.length; k += 3) {
    const n = (octets[k] << 16) | ((octets[k + 1] ?? 0) << 8) | (octets[k + 2] ?? 0);
    const restants = Math.min(3, octets.length - k);
    texte += alphabet[(n >> 18) & 63] + alphabet[(n >> 12) & 63];
    if (restants > 1) texte += alphabet[(n >> 6) & 63];
    if (restants > 2) texte += alphabet[n & 63];
  }
  return texte;
}

// The bytes of a base64url text (padding allowed), or null when it is not one.
export function depuisBase64url(texte) {
  const sansRemplissage = texte.replace(/=+$/, '');
  if (sansRemplissage.length % 4 === 1) return null;
  const octets = new Uint8Array(Math.floor((sansRemplissage.length * 3) / 4));
  let n = 0;
  let bits = 0;
  let rang = 0;
  for (const c of sansRemplissage) {
    const valeur = alphabet.indexOf(c);
    if (valeur < 0) return null;
    n = (n << 6) | valeur;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      octets[rang++] = (n >> bits) & 0xff;
    }
  }
  // The bits left over are padding: 0 in a well-made text.
  if ((n & ((1 << bits) - 1)) !== 0) return null;
  return octets.subarray(0, rang);
}
