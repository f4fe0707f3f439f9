// The page's link under node, without a browser: the fragment read (lireLien) and written
// (ecrireLien), and the options' words cut as a shell cuts them (motsDesOptions).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { lireLien, ecrireLien, motsDesOptions } from '../../../archi_machines/mac_accumulateur/web/page/lien.js';

const source = Uint8Array.from(Buffer.from('LOADI 1\nEND', 'latin1'));
const b64 = Buffer.from(source).toString('base64url');

test('a fragment read into its source and options', () => {
  const cas = [
    { nom: 'no fragment', fragment: '', lu: null },
    { nom: 'an anchor of the page', fragment: 'memoire', lu: null },
    { nom: 'a source alone', fragment: `source=${b64}`, lu: { source, options: [] } },
    {
      nom: 's twice and e, in their order',
      fragment: `s=$0100:1,2&source=${b64}&e=7&s=%2410:3`,
      lu: { source, options: ['-s', '$0100:1,2', '-e', '7', '-s', '$10:3'] },
    },
    { nom: 'a value without "="', fragment: `source=${b64}&e`, lu: { source, options: ['-e', ''] } },
    {
      nom: 'the name of the source and -m',
      fragment: `source=${b64}&nom=essai%201.acc&m=$0100:4&m=0:2`,
      lu: { source, options: ['-m', '$0100:4', '-m', '0:2'], nom: 'essai 1.acc' },
    },
  ];
  for (const c of cas) assert.deepEqual(lireLien(c.fragment), c.lu, c.nom);
});

test('a malformed fragment says what is wrong', () => {
  const cas = [
    { nom: 'two sources', fragment: `source=${b64}&source=${b64}`, erreur: 'lien mal forme : source donnee deux fois' },
    { nom: 'not base64url', fragment: 'source=ab+/', erreur: 'lien mal forme : la source n\'est pas en base64url' },
    { nom: 'an unknown key', fragment: `source=${b64}&p=10`, erreur: 'lien mal forme : parametre inconnu "p" (source, nom, s, e et m seulement)' },
    { nom: 'a name twice', fragment: `source=${b64}&nom=a.acc&nom=b.acc`, erreur: 'lien mal forme : nom donne deux fois' },
    ...['', 'prog.bin', 'dossier/prog.acc', '..\\prog.acc', 'a\nb.acc', 'x'.repeat(252) + '.acc'].map((nom) => ({
      nom: `a name refused: ${JSON.stringify(nom)}`,
      fragment: `source=${b64}&nom=${encodeURIComponent(nom)}`,
      erreur: `lien mal forme : nom de source invalide : "${nom}" (un nom de fichier en .acc)`,
    })),
    { nom: 'a bad escape', fragment: `source=${b64}&e=%E9%`, erreur: 'lien mal forme : "e=%E9%" n\'est pas un texte de lien valide' },
  ];
  for (const c of cas) assert.deepEqual(lireLien(c.fragment), { erreur: c.erreur }, c.nom);
});

test('a fragment written carries -s, -e and -m and the name, read back the same', () => {
  const cas = [
    { nom: 'no option', options: [], fragment: `source=${b64}` },
    {
      nom: '-s, -m and -e kept readable, -p left out',
      options: ['-p', '100', '-s', '$0100:10,20', '-m', '0:16', '-e', '7,8'],
      fragment: `source=${b64}&s=$0100:10,20&m=0:16&e=7,8`,
    },
    { nom: 'a name other than lien.acc', options: ['-e', '1'], nomSource: 'somme.acc', fragment: `source=${b64}&nom=somme.acc&e=1` },
    { nom: 'lien.acc, the name of a link without one, left out', options: [], nomSource: 'lien.acc', fragment: `source=${b64}` },
    { nom: 'what a fragment cannot hold, escaped', options: ['-e', '1 & 2#'], fragment: `source=${b64}&e=1%20%26%202%23` },
  ];
  for (const c of cas) {
    assert.equal(c.nomSource ? ecrireLien(source, c.options, c.nomSource) : ecrireLien(source, c.options), c.fragment, c.nom);
    const lu = lireLien(c.fragment);
    assert.deepEqual(lu.source, source, c.nom);
    assert.deepEqual(lu.options, c.options.filter((_, k, o) => ['-s', '-e', '-m'].includes(o[k - (k % 2)])), c.nom);
    assert.equal(lu.nom, c.nomSource && c.nomSource !== 'lien.acc' ? c.nomSource : undefined, c.nom);
  }
});

test('the options\' words, as a shell cuts them', () => {
  const cas = [
    { nom: 'empty', texte: '', mots: [] },
    { nom: 'blanks only', texte: ' \t ', mots: [] },
    { nom: 'blanks around and between', texte: '  -s  $0100:1 -e\t7 ', mots: ['-s', '$0100:1', '-e', '7'] },
    { nom: 'single quotes keep blanks', texte: "-e '1, 2' -p 3", mots: ['-e', '1, 2', '-p', '3'] },
    { nom: 'an empty quoted word', texte: "-e ''", mots: ['-e', ''] },
    { nom: 'quotes inside a word', texte: "-s$'01'00:1", mots: ['-s$0100:1'] },
  ];
  for (const c of cas) assert.deepEqual(motsDesOptions(c.texte), c.mots, c.nom);
});
