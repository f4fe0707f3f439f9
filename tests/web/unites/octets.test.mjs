// The page's bytes under node, without a browser: ISO 8859-1 both ways, the first byte no
// source holds, base64url both ways (octets.js).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { texteDesOctets, octetsDuTexte, octetBinaire, base64url, depuisBase64url } from '../../../archi_machines/mac_accumulateur/web/page/octets.js';

const octets = (...valeurs) => Uint8Array.from(valeurs);

test('a text and its ISO 8859-1 bytes', () => {
  const cas = [
    { nom: 'empty', texte: '', octets: octets() },
    { nom: 'ASCII', texte: 'END\n', octets: octets(0x45, 0x4e, 0x44, 0x0a) },
    { nom: 'accents and the last byte', texte: '\u00e9\u00ff\t', octets: octets(0xe9, 0xff, 0x09) },
    { nom: 'NUL and DEL', texte: '\u0000\u007f', octets: octets(0, 0x7f) },
  ];
  for (const c of cas) {
    assert.deepEqual(octetsDuTexte(c.texte), { octets: c.octets }, c.nom);
    assert.equal(texteDesOctets(c.octets), c.texte, c.nom);
  }
  // Longer than the pieces the text is made of.
  const long = new Uint8Array(20000).map((_, k) => 0x20 + (k % 90));
  assert.deepEqual(octetsDuTexte(texteDesOctets(long)).octets, long);
});

test('a character without a byte in ISO 8859-1: its line and itself', () => {
  const cas = [
    { nom: 'euro on line 1', texte: 'LOADI \u20ac', ligne: 1, caractere: '\u20ac' },
    { nom: 'on line 3', texte: 'a\nb\nc\u0153', ligne: 3, caractere: '\u0153' },
    { nom: 'outside the first plane, whole', texte: '\n\u{1f600}', ligne: 2, caractere: '\u{1f600}' },
  ];
  for (const c of cas) assert.deepEqual(octetsDuTexte(c.texte), { ligne: c.ligne, caractere: c.caractere }, c.nom);
});

test('the first byte that no source holds', () => {
  const cas = [
    { nom: 'a source', octets: octets(0x41, 0x09, 0x0a, 0x0d, 0xe9), position: -1 },
    { nom: 'empty', octets: octets(), position: -1 },
    { nom: 'NUL', octets: octets(0x41, 0x00), position: 1 },
    { nom: 'escape', octets: octets(0x1b), position: 0 },
    { nom: 'DEL', octets: octets(0x41, 0x42, 0x7f), position: 2 },
    { nom: 'the first of two', octets: octets(0x41, 0x01, 0x02), position: 1 },
  ];
  for (const c of cas) assert.equal(octetBinaire(c.octets), c.position, c.nom);
});

test('base64url both ways, and what is not base64url', () => {
  const cas = [
    { nom: 'empty', octets: octets(), texte: '' },
    { nom: 'one byte', octets: octets(0xfb), texte: '-w' },
    { nom: 'two bytes', octets: octets(0xfb, 0xff), texte: '-_8' },
    { nom: 'three bytes', octets: octets(0x45, 0x4e, 0x44), texte: 'RU5E' },
    { nom: 'four bytes', octets: octets(0, 0, 0, 1), texte: 'AAAAAQ' },
  ];
  for (const c of cas) {
    assert.equal(base64url(c.octets), c.texte, c.nom);
    assert.deepEqual(depuisBase64url(c.texte), c.octets, c.nom);
    assert.equal(base64url(c.octets), Buffer.from(c.octets).toString('base64url'), c.nom + ': as node writes it');
  }
  assert.deepEqual(depuisBase64url('-_8='), octets(0xfb, 0xff), 'padding allowed');
  const refuses = [
    { nom: 'a character of base64, not of base64url', texte: 'ab+/' },
    { nom: 'one character left over', texte: 'RU5EA' },
    { nom: 'bits left over not zero', texte: '-x' },
    { nom: 'a space', texte: 'RU 5E' },
  ];
  for (const c of refuses) assert.equal(depuisBase64url(c.texte), null, c.nom);
});
