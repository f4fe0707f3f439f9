// The VS Code extension's grammar, as the build made it (CONSTRUCTION/editeurs, by
// tarvik-grammaire), tokenized by the editor's own engine (vscode-textmate on
// vscode-oniguruma): every line of the shipped examples, of the faulty programs and of the
// command-line cases, and a table of lines where the scanner's longest-word rule decides, is
// cut into the same words of the same kinds as the assembler's scanner cuts it
// (tarvik-grammaire -j); each mnemonic of the instruction table is a keyword, or marked
// invalid when the assembler refuses it alone (no form); each kind of word has its scope;
// and the highlightings written by hand for Vim and GtkSourceView name the same words, of the
// same kinds, so that none of them falls behind the instruction table.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const racine = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const construction = resolve(racine, process.env.TARVIK_CONSTRUCTION || 'build');
const generateur = join(construction, 'editeurs', 'tarvik-grammaire');
const cheminGrammaire = join(construction, 'editeurs', 'tarvik.tmLanguage.json');
const requis = createRequire(join(racine, 'tests', 'editeurs', 'package.json'));
const textmate = requis('vscode-textmate');
const oniguruma = requis('vscode-oniguruma');

async function chargerGrammaire() {
  const wasm = readFileSync(requis.resolve('vscode-oniguruma/release/onig.wasm'));
  await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength));
  const registre = new textmate.Registry({
    onigLib: Promise.resolve({
      createOnigScanner: (motifs) => new oniguruma.OnigScanner(motifs),
      createOnigString: (texte) => new oniguruma.OnigString(texte),
    }),
    loadGrammar: async (portee) => (portee === 'source.tarvik'
      ? textmate.parseRawGrammar(readFileSync(cheminGrammaire, 'utf8'), cheminGrammaire) : null),
  });
  return registre.loadGrammar('source.tarvik');
}
const grammaire = await chargerGrammaire();

// A line's tokens as the editor makes them: [text, scope] (the scope below the file's).
function portees(ligne) {
  return grammaire.tokenizeLine(ligne, textmate.INITIAL).tokens
    .map((jeton) => [ligne.slice(jeton.startIndex, jeton.endIndex), jeton.scopes.slice(1).join(' ')]);
}

// The scanner's kind of word for each of the grammar's scopes.
const genres = [
  [/^comment\.block\./, 'commentaire'],
  [/^(entity\.name|variable\.other)\.label\./, 'etiquette'],
  [/^(keyword\.other\.instruction|keyword\.control\.branch|invalid\.illegal\.no-form)\./, 'instruction'],
  [/^keyword\.other\.directive\./, 'directive'],
  [/^variable\.language\.register\./, 'registre'],
  [/^constant\.numeric\./, 'nombre'],
  [/^punctuation\.separator\.operand\./, 'virgule'],
  [/^invalid\.illegal\.character\./, 'invalide'],
];

// A line's words as the grammar cuts them, in the scanner's terms: [start, length, kind];
// text without a scope is blanks, but for its tabs, each a separator as the scanner has it.
function motsGrammaire(ligne) {
  const mots = [];
  for (const jeton of grammaire.tokenizeLine(ligne, textmate.INITIAL).tokens) {
    const portee = jeton.scopes.slice(1).join(' ');
    const longueur = jeton.endIndex - jeton.startIndex;
    if (portee === '') {
      for (let i = jeton.startIndex; i < jeton.endIndex; ++i)
        if (ligne[i] === '\t')
          mots.push([i, 1, 'separateur']);
      continue;
    }
    const genre = genres.find(([motif]) => motif.test(portee));
    assert.ok(genre, `portee inconnue ${portee} dans ${JSON.stringify(ligne)}`);
    mots.push([jeton.startIndex, longueur, genre[1]]);
  }
  return mots;
}

// The scanner's words of each line of the texts, through tarvik-grammaire -j.
function motsScanner(lignes) {
  const dossier = mkdtempSync(join(tmpdir(), 'tarvik-grammaire-'));
  try {
    const fichier = join(dossier, 'lignes.acc');
    writeFileSync(fichier, lignes.join('\n') + '\n');
    return execFileSync(generateur, ['-j', fichier], { encoding: 'utf8' }).trimEnd().split('\n').map((l) => JSON.parse(l));
  } finally {
    rmSync(dossier, { recursive: true, force: true });
  }
}

// Lines where the scanner's rules decide between words: the longest word at each place, the
// earlier rule on a tie, a label's colon, a comment to its last end, what no rule takes.
const lignesDifficiles = {
  'mnemonique colle au registre': 'LOADX',
  'registre colle a un mnemonique': 'XLOAD 5',
  'mnemonique en chiffres suivi d un chiffre': 'ADDA BCD bcd add1',
  'mnemonique en chiffres seul': 'ADD BC B add bc b',
  'mnemonique prefixe d un autre': 'LOADI ORI XORI BNC BNV',
  'etiquette qui est un mnemonique': 'LOAD: END: X: 5:',
  'etiquette apres un signe': '-5: $: %:',
  'casse melangee refusee': 'Load lOAD Org',
  'commentaire jusqu a la derniere fin': '/* a */ LOAD /* b */',
  'commentaire coupe par un caractere refuse': '/* a " b */ c */',
  'commentaire sans fin': '/* LOAD 5',
  'tabulations entre instructions': 'boucle:\tLOAD 5\tSTORE $0110,X\t',
  'nombres de chaque base': '12 -12 $1F %0101 $ % - $G',
  'operande indirect': 'ADD $0100,X',
  'sans forme': 'MULI 3 muli',
  'caracteres refuses': '@ ; "\\ | ^ LOAD;5',
  'definition puis usage': '  fin:',
};

function fichiersAcc(dossier) {
  return readdirSync(dossier).filter((nom) => nom.endsWith('.acc')).map((nom) => join(dossier, nom));
}

test('la grammaire coupe chaque ligne comme le scanner de l assembleur', () => {
  const sources = [
    ...fichiersAcc(join(racine, 'examples')),
    ...fichiersAcc(join(racine, 'examples', 'fautes')),
    ...fichiersAcc(join(racine, 'tests', 'cli', 'cas')),
  ];
  assert.ok(sources.length >= 10, `trop peu de sources : ${sources.length}`);
  const lignes = [...Object.values(lignesDifficiles)];
  const origines = Object.keys(lignesDifficiles);
  for (const source of sources) {
    // Lines of printable ASCII and tabs only: the editor counts UTF-16 units, the scanner bytes.
    readFileSync(source, 'latin1').split('\n').forEach((ligne, i) => {
      if (/^[\t\x20-\x7e]*$/.test(ligne)) {
        lignes.push(ligne);
        origines.push(`${source}:${i + 1}`);
      }
    });
  }
  assert.ok(lignes.length > 100, `trop peu de lignes : ${lignes.length}`);
  const scanner = motsScanner(lignes);
  assert.equal(scanner.length, lignes.length);
  lignes.forEach((ligne, i) => {
    assert.deepEqual(motsGrammaire(ligne), scanner[i], `${origines[i]} : ${JSON.stringify(ligne)}`);
  });
});

test('chaque mnemonique de la table est un mot cle, ou marque sans forme quand l assembleur le refuse seul', () => {
  const mnemoniques = execFileSync(generateur, ['-m'], { encoding: 'utf8' }).trim().split('\n');
  assert.ok(mnemoniques.length >= 30, mnemoniques.join(' '));
  const dossier = mkdtempSync(join(tmpdir(), 'tarvik-formes-'));
  try {
    let refuses = 0;
    for (const mnemonique of mnemoniques) {
      // The assembler's own verdict on the mnemonic alone, then END.
      writeFileSync(join(dossier, 'forme.acc'), `${mnemonique}\nEND`);
      const assemblage = spawnSync(join(construction, 'tarvik'), ['forme.acc'], { cwd: dossier, env: { ...process.env, DISPLAY: '' } });
      const attendue = assemblage.status === 0 ? /^keyword\.(other\.instruction|control\.branch)\.tarvik$/
        : /^invalid\.illegal\.no-form\.tarvik$/;
      refuses += assemblage.status === 0 ? 0 : 1;
      for (const mot of [mnemonique, mnemonique.toLowerCase()]) {
        const jetons = portees(mot);
        assert.equal(jetons.length, 1, `${mot} : ${JSON.stringify(jetons)}`);
        assert.match(jetons[0][1], attendue, mot);
      }
    }
    assert.ok(refuses < mnemoniques.length / 4, `${refuses} mnemoniques refuses`);
  } finally {
    rmSync(dossier, { recursive: true, force: true });
  }
});

test('chaque genre de mot a sa portee', () => {
  const cas = {
    'definition d etiquette, deux-points compris': ['boucle:', 'boucle:', 'entity.name.label.tarvik'],
    'definition apres une tabulation': ['LOAD 5\tfin:', 'fin:', 'entity.name.label.tarvik'],
    'etiquette utilisee, deux-points compris': ['        BNE boucle:', 'boucle:', 'variable.other.label.tarvik'],
    'branchement': ['        BNE boucle:', 'BNE', 'keyword.control.branch.tarvik'],
    'instruction': ['        LOAD $0110', 'LOAD', 'keyword.other.instruction.tarvik'],
    'NOP n est pas un branchement': ['nop', 'nop', 'keyword.other.instruction.tarvik'],
    'hexadecimal': ['        LOAD $0110', '$0110', 'constant.numeric.hex.tarvik'],
    'binaire': ['        LOADI %0101', '%0101', 'constant.numeric.binary.tarvik'],
    'decimal': ['        ADDI 12', '12', 'constant.numeric.decimal.tarvik'],
    'decimal negatif': ['        ADDI -12', '-12', 'constant.numeric.decimal.tarvik'],
    'directive': ['        ORG $0100', 'ORG', 'keyword.other.directive.tarvik'],
    'fin': ['END', 'END', 'keyword.other.directive.tarvik'],
    'registre': ['        ADD $0100,X', 'X', 'variable.language.register.tarvik'],
    'commentaire': ['        TAXL            /* indice i = 0 dans X */', '/* indice i = 0 dans X */', 'comment.block.tarvik'],
    'caractere refuse': ['        LOAD 5;', ';', 'invalid.illegal.character.tarvik'],
  };
  for (const [nom, [ligne, mot, portee]] of Object.entries(cas)) {
    const trouves = portees(ligne).filter(([texte]) => texte === mot);
    assert.deepEqual(trouves, [[mot, portee]], `${nom} : ${JSON.stringify(portees(ligne))}`);
  }
});

test('la configuration du langage : le commentaire et les mots entiers', () => {
  const configuration = JSON.parse(readFileSync(join(construction, 'editeurs', 'language-configuration.json'), 'utf8'));
  assert.deepEqual(configuration.comments, { blockComment: ['/*', '*/'] });
  const mot = new RegExp(`^(?:${configuration.wordPattern})$`);
  for (const texte of ['boucle:', 'LOAD', '$0110', '%0101', '-12', 'fin_2:'])
    assert.match(texte, mot);
  for (const texte of ['a b', 'LOAD,X', '/*'])
    assert.doesNotMatch(texte, mot);
});

// The grammar's words by kind: instruction, branch, without a form, directive, register.
function motsParGenre() {
  const brute = JSON.parse(readFileSync(cheminGrammaire, 'utf8'));
  const motif = brute.patterns.find((p) => p.captures && Object.keys(p.captures).length > 10);
  const genreDe = {
    'keyword.other.instruction.tarvik': 'instruction', 'keyword.control.branch.tarvik': 'branchement',
    'invalid.illegal.no-form.tarvik': 'sans forme', 'keyword.other.directive.tarvik': 'directive',
    'variable.language.register.tarvik': 'registre',
  };
  const mots = {};
  [...motif.match.matchAll(/\((\w+)\)/g)].forEach(([, mot], i) => { mots[mot] = genreDe[motif.captures[i + 1].name]; });
  return mots;
}

test('les colorations de Vim et de GtkSourceView nomment les memes mots, du meme genre, que la grammaire', () => {
  const grammaireMots = motsParGenre();
  assert.ok(Object.keys(grammaireMots).length >= 80, JSON.stringify(grammaireMots));
  const vim = {};
  const groupesVim = { tarvikInstruction: 'instruction', tarvikBranchement: 'branchement', tarvikInconnu: 'sans forme',
    tarvikDirective: 'directive', tarvikRegistre: 'registre' };
  for (const [, groupe, mots] of readFileSync(join(racine, 'installation/vim/syntax/tarvik.vim'), 'utf8').matchAll(/^syn keyword (\w+) (.*)$/gm))
    for (const mot of mots.trim().split(/\s+/))
      vim[mot] = groupesVim[groupe];
  const gtk = {};
  const contextesGtk = { instruction: 'instruction', branchement: 'branchement', inconnu: 'sans forme', directive: 'directive', registre: 'registre' };
  for (const [, contexte, corps] of readFileSync(join(racine, 'installation/tarvik.lang'), 'utf8').matchAll(/<context id="(\w+)"[^>]*>([\s\S]*?)<\/context>/g))
    for (const [, mot] of corps.matchAll(/<keyword>(\w+)<\/keyword>/g))
      gtk[mot] = contextesGtk[contexte];
  const trie = (o) => Object.fromEntries(Object.entries(o).sort());
  assert.deepEqual(trie(vim), trie(grammaireMots), 'installation/vim/syntax/tarvik.vim');
  assert.deepEqual(trie(gtk), trie(grammaireMots), 'installation/tarvik.lang');
});
