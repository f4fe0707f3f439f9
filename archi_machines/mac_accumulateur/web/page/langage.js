// langage.js — the editor's highlighting of a source, cut into words as the assembler's
// scanner cuts it: at each place the longest of a mnemonic (all in capitals or all in lower
// case), a number ([$%-] and hexadecimal digits) and a label (a name and its colon), a
// mnemonic winning a tie (so "ADD" and "B" are mnemonics, "BEEF" a number, "LOAD:" a label);
// a comment from "/*" to the last "*/" of its line; any other character is an error, as for
// the scanner ("Load" is no word). The mnemonics come from the assembler's instruction table.

import { StreamLanguage, HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { tags } from '@lezer/highlight';

// The scanner's words that are not in the instruction table.
const registre = ['X', 'x'];
const directives = ['ORG', 'org', 'END', 'end'];

const nombre = /^[$%-]?[0-9A-Fa-f]+/;
const etiquette = /^[0-9A-Za-z_]+:/;

// The language from the table's mnemonics ({mot, branchement, sansForme}).
export function langageTarvik(mnemoniques) {
  const genres = new Map();
  const ajouter = (mot, genre) => {
    genres.set(mot, genre);
    genres.set(mot.toLowerCase(), genre);
  };
  for (const m of mnemoniques)
    ajouter(m.mot, m.sansForme ? 'invalid' : m.branchement ? 'controlKeyword' : 'keyword');
  for (const mot of registre) genres.set(mot, 'typeName');
  for (const mot of directives) genres.set(mot, 'processingInstruction');
  const longueurMax = Math.max(...[...genres.keys()].map((mot) => mot.length));

  // The longest word of the scanner that begins here: [length, style], or null.
  function motLePlusLong(reste) {
    let meilleur = null;
    for (let n = Math.min(longueurMax, reste.length); n > 0; --n) {
      const genre = genres.get(reste.slice(0, n));
      if (genre) {
        meilleur = [n, genre];
        break;
      }
    }
    const chiffres = nombre.exec(reste);
    if (chiffres && (!meilleur || chiffres[0].length > meilleur[0])) meilleur = [chiffres[0].length, 'number'];
    const nom = etiquette.exec(reste);
    if (nom && (!meilleur || nom[0].length > meilleur[0])) meilleur = [nom[0].length, 'labelName'];
    return meilleur;
  }

  return StreamLanguage.define({
    name: 'tarvik',
    token(flux) {
      if (flux.eatSpace()) return null;
      const reste = flux.string.slice(flux.pos);
      if (reste.startsWith('/*')) {
        const fin = reste.lastIndexOf('*/');
        if (fin >= 2) {
          flux.pos += fin + 2;
          return 'comment';
        }
      }
      if (reste[0] === ',') {
        flux.next();
        return 'punctuation';
      }
      const mot = motLePlusLong(reste);
      if (mot) {
        flux.pos += mot[0];
        return mot[1];
      }
      flux.next();
      return 'invalid';
    },
    tokenTable: {
      keyword: tags.keyword,
      controlKeyword: tags.controlKeyword,
      processingInstruction: tags.processingInstruction,
      typeName: tags.typeName,
      labelName: tags.labelName,
      number: tags.number,
      comment: tags.comment,
      punctuation: tags.punctuation,
      invalid: tags.invalid,
    },
  });
}

export const couleursTarvik = syntaxHighlighting(
  HighlightStyle.define([
    { tag: tags.keyword, color: '#0b4fa8', fontWeight: 'bold' },
    { tag: tags.controlKeyword, color: '#7a1fa2', fontWeight: 'bold' },
    { tag: tags.processingInstruction, color: '#a0522d', fontWeight: 'bold' },
    { tag: tags.typeName, color: '#00796b' },
    { tag: tags.labelName, color: '#b35900' },
    { tag: tags.number, color: '#1b7a1b' },
    { tag: tags.comment, color: '#6b6b6b', fontStyle: 'italic' },
    { tag: tags.invalid, color: '#c00000', textDecoration: 'underline wavy #c00000' },
  ]),
);
