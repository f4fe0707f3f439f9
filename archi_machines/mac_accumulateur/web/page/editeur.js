// editeur.js — the page's two text views: the source's editor (line numbers, highlighting,
// the line of an error marked with the assembler's message under it), and the program's
// listing in the simulator (read-only, a breakpoint set or removed by a click in its margin
// or by Space on the line, the current line on a band).

import { EditorState, StateEffect, StateField, Compartment, RangeSet } from '@codemirror/state';
import {
  EditorView,
  Decoration,
  WidgetType,
  keymap,
  lineNumbers,
  highlightActiveLine,
  highlightActiveLineGutter,
  drawSelection,
  gutter,
  GutterMarker,
} from '@codemirror/view';
import { defaultKeymap, history, historyKeymap } from '@codemirror/commands';
import { bracketMatching } from '@codemirror/language';

// ---- The source's editor ------------------------------------------------------------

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

// The editor, in parent. actions: {assembler, changement} called on Ctrl+Enter and on each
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

// ---- The program's listing -----------------------------------------------------------

const changerProgramme = StateEffect.define();   // {lignes: [{texte, instruction}], pointsArret: Set}
const changerCourante = StateEffect.define();    // the index of the current line, or -1
const changerPointsArret = StateEffect.define(); // a Set of line indexes

// A sign in the margin: a breakpoint's disc, the current line's arrow.
class Marque extends GutterMarker {
  constructor(classe, signe) {
    super();
    this.classe = classe;
    this.signe = signe;
  }
  eq(autre) {
    return autre.classe === this.classe;
  }
  toDOM() {
    const element = document.createElement('span');
    element.className = this.classe;
    element.textContent = this.signe;
    return element;
  }
}
const marquePointArret = new Marque('point-arret', '\u25cf');
const marqueCourante = new Marque('fleche-courante', '\u25b6');

const champProgramme = StateField.define({
  create: () => ({ courante: -1, pointsArret: new Set(), instructions: [] }),
  update(valeur, transaction) {
    for (const effet of transaction.effects) {
      if (effet.is(changerProgramme))
        valeur = { courante: -1, pointsArret: new Set(), instructions: effet.value.lignes.map((l) => l.instruction) };
      else if (effet.is(changerCourante)) valeur = { ...valeur, courante: effet.value };
      else if (effet.is(changerPointsArret)) valeur = { ...valeur, pointsArret: effet.value };
    }
    return valeur;
  },
});

// The current line's band.
const decorationsProgramme = EditorView.decorations.compute([champProgramme], (etat) => {
  const valeur = etat.field(champProgramme);
  if (valeur.courante < 0 || valeur.courante >= etat.doc.lines) return Decoration.none;
  return Decoration.set([Decoration.line({ class: 'ligne-courante' }).range(etat.doc.line(valeur.courante + 1).from)]);
});

// The listing, in parent. basculer(index) is called for a click in the margin, or Space or
// Enter on a line; it returns the breakpoints' new Set.
export function creerListing(parent, basculer) {
  const margePoints = gutter({
    class: 'marge-points',
    markers(vue) {
      const valeur = vue.state.field(champProgramme);
      const marques = [];
      const indexes = new Set(valeur.pointsArret);
      if (valeur.courante >= 0) indexes.add(valeur.courante);
      for (const index of [...indexes].sort((a, b) => a - b)) {
        if (index >= vue.state.doc.lines) continue;
        const debut = vue.state.doc.line(index + 1).from;
        if (valeur.pointsArret.has(index)) marques.push(marquePointArret.range(debut));
        if (index === valeur.courante) marques.push(marqueCourante.range(debut));
      }
      return RangeSet.of(marques, true);
    },
    domEventHandlers: {
      mousedown(vue, bloc) {
        basculerLigne(vue, vue.state.doc.lineAt(bloc.from).number - 1);
        return true;
      },
    },
  });
  function basculerLigne(vue, index) {
    const points = basculer(index);
    if (points) vue.dispatch({ effects: changerPointsArret.of(points) });
  }
  const vue = new EditorView({
    parent,
    state: EditorState.create({
      doc: '',
      extensions: [
        champProgramme,
        decorationsProgramme,
        margePoints,
        EditorState.readOnly.of(true),
        EditorView.editable.of(false),
        EditorView.contentAttributes.of({ tabindex: '0', 'aria-label': 'Programme : Espace pose ou retire un point d\'arret' }),
        keymap.of([
          { key: 'Space', run: (v) => (basculerLigne(v, v.state.doc.lineAt(v.state.selection.main.head).number - 1), true) },
          { key: 'Enter', run: (v) => (basculerLigne(v, v.state.doc.lineAt(v.state.selection.main.head).number - 1), true) },
          ...defaultKeymap,
        ]),
        highlightActiveLine(),
      ],
    }),
  });
  return {
    vue,
    programme(lignes) {
      vue.dispatch({
        changes: { from: 0, to: vue.state.doc.length, insert: lignes.map((l) => l.texte).join('\n') },
        effects: changerProgramme.of({ lignes }),
        selection: { anchor: 0 },
      });
    },
    // The current line (an index from 0, or -1), shown on its band and brought into view.
    courante(index) {
      const valeur = vue.state.field(champProgramme);
      if (valeur.courante === index) return;
      const effets = [changerCourante.of(index)];
      if (index >= 0 && index < vue.state.doc.lines)
        effets.push(EditorView.scrollIntoView(vue.state.doc.line(index + 1).from, { y: 'nearest', yMargin: 40 }));
      vue.dispatch({ effects: effets });
    },
    pointsArret(points) {
      vue.dispatch({ effects: changerPointsArret.of(points) });
    },
    basculer: (index) => basculerLigne(vue, index),
  };
}
