// listing.js — the program's listing in the simulator: read-only, the current line on a band
// with an arrow in the margin, a breakpoint set or removed by a click in the margin or by
// Space or Enter on the line; the breakpoints are the session's, read when the margin is
// drawn. The line of a remark chosen in the list of the machine's remarks is marked too,
// until another program is shown.

import { EditorState, StateEffect, StateField, RangeSet } from '@codemirror/state';
import { EditorView, Decoration, keymap, highlightActiveLine, gutter, GutterMarker } from '@codemirror/view';
import { defaultKeymap } from '@codemirror/commands';

const changerProgramme = StateEffect.define();  // {lignes: [{texte, instruction}]}
const changerCourante = StateEffect.define();   // the index of the current line, or -1
const changerRemarquee = StateEffect.define();  // the index of the remark's line, or -1
// The breakpoints changed in the session: the margin reads them again.
const changerPointsArret = StateEffect.define();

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

// The current line, and a count of the breakpoints' changes (the margin is drawn again at
// each); the breakpoints themselves are the session's.
const champProgramme = StateField.define({
  create: () => ({ courante: -1, remarquee: -1, pointsArret: 0 }),
  update(valeur, transaction) {
    for (const effet of transaction.effects) {
      if (effet.is(changerProgramme)) valeur = { courante: -1, remarquee: -1, pointsArret: valeur.pointsArret + 1 };
      else if (effet.is(changerCourante)) valeur = { ...valeur, courante: effet.value };
      else if (effet.is(changerRemarquee)) valeur = { ...valeur, remarquee: effet.value };
      else if (effet.is(changerPointsArret)) valeur = { ...valeur, pointsArret: valeur.pointsArret + 1 };
    }
    return valeur;
  },
});

// The current line's band, and the mark of the remark's line.
const decorationsProgramme = EditorView.decorations.compute([champProgramme], (etat) => {
  const valeur = etat.field(champProgramme);
  const lignes = [];
  for (const [index, classe] of [[valeur.courante, 'ligne-courante'], [valeur.remarquee, 'ligne-remarquee']])
    if (index >= 0 && index < etat.doc.lines) lignes.push(Decoration.line({ class: classe }).range(etat.doc.line(index + 1).from));
  return Decoration.set(lignes, true);
});

// The listing, in parent. session: {basculer(index), called for a click in the margin, or
// Space or Enter on a line; pointsArret(), the indexes of the lines that hold a breakpoint,
// read from the session each time the margin is drawn}.
export function creerListing(parent, session) {
  const margePoints = gutter({
    class: 'marge-points',
    markers(vue) {
      const valeur = vue.state.field(champProgramme);
      const points = new Set(session.pointsArret());
      const marques = [];
      const indexes = new Set(points);
      if (valeur.courante >= 0) indexes.add(valeur.courante);
      for (const index of [...indexes].sort((a, b) => a - b)) {
        if (index >= vue.state.doc.lines) continue;
        const debut = vue.state.doc.line(index + 1).from;
        if (points.has(index)) marques.push(marquePointArret.range(debut));
        if (index === valeur.courante) marques.push(marqueCourante.range(debut));
      }
      return RangeSet.of(marques, true);
    },
    domEventHandlers: {
      mousedown(vue, bloc) {
        session.basculer(vue.state.doc.lineAt(bloc.from).number - 1);
        return true;
      },
    },
  });
  const basculerLigne = (v) => (session.basculer(v.state.doc.lineAt(v.state.selection.main.head).number - 1), true);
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
          { key: 'Space', run: basculerLigne },
          { key: 'Enter', run: basculerLigne },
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
    // The line of the remark chosen (an index from 0, or -1 for none), marked and brought
    // into view.
    remarquee(index) {
      const effets = [changerRemarquee.of(index)];
      if (index >= 0 && index < vue.state.doc.lines)
        effets.push(EditorView.scrollIntoView(vue.state.doc.line(index + 1).from, { y: 'nearest', yMargin: 40 }));
      vue.dispatch({ effects: effets });
    },
    // The breakpoints changed in the session: the margin drawn again.
    rafraichirPoints() {
      vue.dispatch({ effects: changerPointsArret.of(null) });
    },
  };
}
