// langage.js — the editor's highlighting of a source, cut into words by the assembler's own
// scanner in the module (M.jetons, a line at a time): mnemonics (branches apart, MULI, which
// has no form in the language, as an error), X, ORG and END, numbers, labels, commas,
// comments as the scanner skips them, and every character it refuses as an error; and the help
// of the mnemonic under the pointer, from the instruction help of the module (the text the
// language server's hover gives). The page has no rule of the language of its own.

import { StreamLanguage, HighlightStyle, syntaxHighlighting } from '@codemirror/language';
import { hoverTooltip } from '@codemirror/view';
import { tags } from '@lezer/highlight';

// The scanner's kinds of words, and their styles (a tab, which separates, has none).
const styles = {
  instruction: 'keyword',
  branchement: 'controlKeyword',
  sansForme: 'invalid',
  registre: 'typeName',
  directive: 'processingInstruction',
  nombre: 'number',
  etiquette: 'labelName',
  virgule: 'punctuation',
  separateur: null,
  commentaire: 'comment',
  invalide: 'invalid',
};

// A line of the editor as the scanner reads it: one byte a character, those that have no
// byte in ISO 8859-1 (which the assembler cannot be given) as a byte no rule takes.
function octetsDeLaLigne(ligne) {
  const octets = new Uint8Array(ligne.length);
  for (let k = 0; k < ligne.length; ++k) {
    const code = ligne.charCodeAt(k);
    octets[k] = code > 0xff ? 0xff : code;
  }
  return octets;
}

// The language on the module M.
export function langageTarvik(M) {
  // The words of the last line asked, which the editor reads word by word.
  let derniere = { ligne: null, jetons: [] };
  function jetonsDe(ligne) {
    if (derniere.ligne !== ligne) derniere = { ligne, jetons: M.jetons(octetsDeLaLigne(ligne)) };
    return derniere.jetons;
  }

  return StreamLanguage.define({
    name: 'tarvik',
    token(flux) {
      const position = flux.pos;
      const jeton = jetonsDe(flux.string).find((j) => j.debut + j.longueur > position);
      if (!jeton) {
        flux.skipToEnd();
        return null;
      }
      if (jeton.debut > position) {
        flux.pos = jeton.debut;
        return null;
      }
      flux.pos = jeton.debut + jeton.longueur;
      return styles[jeton.genre];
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

// The help of the mnemonic under the pointer (M.aideMnemonique), over its word.
export function aideTarvik(M) {
  const mnemoniques = new Set(['instruction', 'branchement', 'sansForme']);
  return hoverTooltip((vue, position) => {
    const ligne = vue.state.doc.lineAt(position);
    const colonne = position - ligne.from;
    const jeton = M.jetons(octetsDeLaLigne(ligne.text)).find((j) => j.debut <= colonne && colonne < j.debut + j.longueur);
    if (!jeton || !mnemoniques.has(jeton.genre)) return null;
    const texte = M.aideMnemonique(ligne.text.slice(jeton.debut, jeton.debut + jeton.longueur));
    if (!texte) return null;
    return {
      pos: ligne.from + jeton.debut,
      end: ligne.from + jeton.debut + jeton.longueur,
      above: true,
      create() {
        const dom = document.createElement('pre');
        dom.className = 'aide-instruction';
        dom.textContent = texte;
        return { dom };
      },
    };
  });
}
