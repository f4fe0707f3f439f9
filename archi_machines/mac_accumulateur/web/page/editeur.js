// editeur.js — the source's editor: line numbers, highlighting, the line of an error marked
// with the assembler's message under it. The program's listing in the simulator is
// listing.js.

import { EditorState, StateEffect, StateField, Compartment } from '@codemirror/state';
import {
  EditorView,
  Decoration,
  WidgetType,
  keymap,
  lineNumbers,
  highlightActiveLine,
  highlightActiveLineGutter,
  drawSelection,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { bracketMatching } from '@codemirror/language';

// An error to show: {ligne (from 1), message}, or null to clear it.
const marquerErreur = StateEffect.define();

class MessageErreur extends WidgetType {
  constructor(message) {
    super();
    this.message = message;
  }
  eq(autre) {
    return autre.message === this.message;
  }
  toDOM() {
    const bloc = document.createElement('div');
    bloc.className = 'message-erreur';
    bloc.textContent = this.message;
    return bloc;
  }
}

const champErreur = StateField.define({
  create: () => Decoration.none,
  update(marques, transaction) {
    marques = marques.map(transaction.changes);
    for (const effet of transaction.effects) {
      if (!effet.is(marquerErreur)) continue;
      if (effet.value === null) {
        marques = Decoration.none;
        continue;
      }
      const doc = transaction.state.doc;
      const ligne = doc.line(Math.min(Math.max(effet.value.ligne, 1), doc.lines));
      marques = Decoration.set([
        Decoration.line({ class: 'ligne-erreur' }).range(ligne.from),
        Decoration.widget({ widget: new MessageErreur(effet.value.message), block: true, side: 1 }).range(ligne.to),
      ]);
    }
    return marques;
  },
  provide: (champ) => EditorView.decorations.from(champ),
});

// The editor, in parent. actions: {assembler, verifier, changement} called on Ctrl+Enter, Ctrl+Shift+Enter and on each
// change of the text.
export function creerEditeur(parent, texte, actions) {
  const langage = new Compartment();
  const vue = new EditorView({
    parent,
    state: EditorState.create({
      doc: texte,
      extensions: [
        lineNumbers(),
        highlightActiveLineGutter(),
        highlightActiveLine(),
        history(),
        // A steady cursor: a blinking one would wake the idle page twice a second.
        drawSelection({ cursorBlinkRate: 0 }),
        bracketMatching(),
        champErreur,
        langage.of([]),
        keymap.of([
          { key: 'Shift-Mod-Enter', run: () => (actions.verifier?.(), true) },
          { key: 'Mod-Enter', run: () => (actions.assembler(), true) },
          ...defaultKeymap,
          ...historyKeymap,
        ]),
        EditorView.updateListener.of((maj) => {
          if (maj.docChanged) actions.changement();
        }),
        EditorView.contentAttributes.of({ 'aria-label': 'Source', spellcheck: 'false' }),
      ],
    }),
  });
  return {
    vue,
    texte: () => vue.state.doc.toString(),
    remplacer(nouveau) {
      vue.dispatch({
        changes: { from: 0, to: vue.state.doc.length, insert: nouveau },
        effects: marquerErreur.of(null),
        selection: { anchor: 0 },
        scrollIntoView: true,
      });
    },
    // Marks the line (from 1) with the message, and shows it; null clears the mark.
    erreur(ligne, message) {
      if (ligne === null) {
        vue.dispatch({ effects: marquerErreur.of(null) });
        return;
      }
      const doc = vue.state.doc;
      const position = doc.line(Math.min(Math.max(ligne, 1), doc.lines)).from;
      vue.dispatch({
        effects: [marquerErreur.of({ ligne, message }), EditorView.scrollIntoView(position, { y: 'center' })],
        selection: { anchor: position },
      });
    },
    langage(extension) {
      vue.dispatch({ effects: langage.reconfigure(extension) });
    },
  };
}
