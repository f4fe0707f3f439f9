// tarvik-lsp driven by a real protocol client (vscode-languageserver-protocol) for every
// request it serves, then fed bad frames and bodies on its standard input.
//
//   cd tests/editeurs && npm ci && cd ../.. && TARVIK_CONSTRUCTION=build node --test tests/editeurs/
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import { closeSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import protocole from 'vscode-languageserver-protocol/node.js';

const { createProtocolConnection, StreamMessageReader, StreamMessageWriter } = protocole;

const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const construction = path.resolve(racine, process.env.TARVIK_CONSTRUCTION ?? 'build');
const tarvikLsp = path.join(construction, 'tarvik-lsp');
const tarvik = path.join(construction, 'tarvik');
const exemples = path.join(racine, 'examples');

const uri = 'file:///essai/programme.acc';

// The machine file that tarvik makes of a source, or null when it refuses it.
function assembler(source) {
  const dossier = mkdtempSync(path.join(tmpdir(), 'tarvik_lsp_'));
  try {
    writeFileSync(path.join(dossier, 'p.acc'), source);
    const r = spawnSync(tarvik, ['p.acc'], { cwd: dossier, env: { ...process.env, DISPLAY: '' } });
    if (r.status !== 0) return null;
    return readFileSync(path.join(dossier, 'p.bin'));
  } finally {
    rmSync(dossier, { recursive: true, force: true });
  }
}

// The standard error of tarvik on a source.
function erreursTarvik(source) {
  const dossier = mkdtempSync(path.join(tmpdir(), 'tarvik_lsp_'));
  try {
    writeFileSync(path.join(dossier, 'p.acc'), source);
    return spawnSync(tarvik, ['p.acc'], { cwd: dossier, env: { ...process.env, DISPLAY: '' } }).stderr.toString('latin1');
  } finally {
    rmSync(dossier, { recursive: true, force: true });
  }
}

// Text edits applied to a text (ASCII here: characters are bytes), the last first.
function appliquer(texte, modifications) {
  const debuts = [0];
  for (let i = 0; i < texte.length; ++i) if (texte[i] === '\n') debuts.push(i + 1);
  const decalage = (p) => (p.line >= debuts.length ? texte.length : debuts[p.line] + p.character);
  const triees = [...modifications].sort((a, b) => decalage(b.range.start) - decalage(a.range.start));
  let resultat = texte;
  for (const m of triees)
    resultat = resultat.slice(0, decalage(m.range.start)) + m.newText + resultat.slice(decalage(m.range.end));
  return resultat;
}

describe('tarvik-lsp et un client du protocole', () => {
  let serveur;
  let connexion;
  let stderr = '';
  const diagnostics = new Map();
  const attentes = [];
  let version = 1;

  // The next diagnostics of the document's version.
  function diagnosticsDe(v) {
    return new Promise((resoudre) => {
      const verifier = () => {
        const d = diagnostics.get(v);
        if (d === undefined) return false;
        resoudre(d);
        return true;
      };
      if (!verifier()) attentes.push(verifier);
    });
  }

  async function remplacer(texte) {
    version += 1;
    const v = version;
    const attente = diagnosticsDe(v);
    await connexion.sendNotification('textDocument/didChange', {
      textDocument: { uri, version: v },
      contentChanges: [{ text: texte }],
    });
    return attente;
  }

  const document = { textDocument: { uri } };
  const position = (line, character) => ({ ...document, position: { line, character } });

  before(async () => {
    serveur = spawn(tarvikLsp, [], { stdio: ['pipe', 'pipe', 'pipe'] });
    serveur.stderr.on('data', (d) => { stderr += d; });
    connexion = createProtocolConnection(new StreamMessageReader(serveur.stdout), new StreamMessageWriter(serveur.stdin));
    connexion.onNotification('textDocument/publishDiagnostics', (p) => {
      if (p.uri !== uri) return;
      diagnostics.set(p.version, p.diagnostics);
      for (let i = attentes.length - 1; i >= 0; --i) if (attentes[i]()) attentes.splice(i, 1);
    });
    connexion.listen();
    const init = await connexion.sendRequest('initialize', { processId: process.pid, rootUri: null, capabilities: {} });
    assert.equal(init.serverInfo.name, 'tarvik-lsp');
    assert.equal(init.capabilities.textDocumentSync.change, 2);
    assert.equal(init.capabilities.positionEncoding, 'utf-16');
    await connexion.sendNotification('initialized', {});
    const attente = diagnosticsDe(1);
    await connexion.sendNotification('textDocument/didOpen', {
      textDocument: { uri, languageId: 'tarvik', version: 1, text: 'LOAD 5\nfin\n  B fin:\nEND' },
    });
    await attente;
  });

  after(async () => {
    if (connexion) connexion.dispose();
    if (serveur && serveur.exitCode === null) serveur.kill();
  });

  test('les diagnostics sont le message de tarvik sur sa ligne', async () => {
    const d = diagnostics.get(1);
    assert.equal(d.length, 1);
    assert.equal(d[0].message, erreursTarvik('LOAD 5\nfin\n  B fin:\nEND').trimEnd());
    assert.deepEqual(d[0].range, { start: { line: 1, character: 0 }, end: { line: 1, character: 1 } });
    assert.equal(d[0].severity, 1);
    // A change by range: the colon typed.
    version += 1;
    const attente = diagnosticsDe(version);
    await connexion.sendNotification('textDocument/didChange', {
      textDocument: { uri, version },
      contentChanges: [{ range: { start: { line: 1, character: 3 }, end: { line: 1, character: 3 } }, text: ':' }],
    });
    assert.deepEqual(await attente, []);
    const avertissement = await remplacer('NOP\n  ORG $10\nEND');
    assert.equal(avertissement[0].severity, 2);
    assert.equal(avertissement[0].message, erreursTarvik('NOP\n  ORG $10\nEND').trimEnd());
  });

  test('survol, definition, references, renommage et plan', async () => {
    await remplacer('  ORG $0100\ndebut:\n  LOADI %101\n  ADD $20,X\n  BNE debut:\nEND');
    const aide = await connexion.sendRequest('textDocument/hover', position(3, 3));
    assert.match(aide.contents.value, /^ADD adresse : r = A \+ v/);
    assert.match(aide.contents.value, /indexe +ADD adresse,X +octet \$27, 3 octets/);
    assert.match(aide.contents.value, /drapeaux : N Z selon A ; V debordement signe/);
    const etiquette = await connexion.sendRequest('textDocument/hover', position(4, 7));
    assert.equal(etiquette.contents.value, 'etiquette debut:\nadresse $0100 (256), ligne 2\n');
    const nombre = await connexion.sendRequest('textDocument/hover', position(2, 9));
    assert.match(nombre.contents.value, /^%101 : 5\nsur 16 bits : \$0005 = 5 = %0000000000000101/);
    const definition = await connexion.sendRequest('textDocument/definition', position(4, 7));
    assert.deepEqual(definition, [{ uri, range: { start: { line: 1, character: 0 }, end: { line: 1, character: 6 } } }]);
    const references = await connexion.sendRequest('textDocument/references', {
      ...position(1, 2), context: { includeDeclaration: true },
    });
    assert.deepEqual(references.map((r) => r.range.start.line), [1, 4]);
    const preparation = await connexion.sendRequest('textDocument/prepareRename', position(4, 7));
    assert.deepEqual(preparation, { start: { line: 4, character: 6 }, end: { line: 4, character: 11 } });
    const renommage = await connexion.sendRequest('textDocument/rename', { ...position(4, 7), newName: 'depart' });
    assert.equal(appliquer('  ORG $0100\ndebut:\n  LOADI %101\n  ADD $20,X\n  BNE debut:\nEND', renommage.changes[uri]),
      '  ORG $0100\ndepart:\n  LOADI %101\n  ADD $20,X\n  BNE depart:\nEND');
    await assert.rejects(connexion.sendRequest('textDocument/rename', { ...position(4, 7), newName: 'pas bon' }),
      (e) => e.code === -32803 && /nom refuse/.test(e.message));
    const plan = await connexion.sendRequest('textDocument/documentSymbol', document);
    assert.deepEqual(plan.map((s) => [s.name, s.detail]), [['debut:', '$0100']]);
  });

  test('completion et jetons semantiques', async () => {
    await remplacer('fin:\n  B fin:\nEND');
    const completion = await connexion.sendRequest('textDocument/completion', position(1, 2));
    const noms = completion.items.map((i) => i.label);
    for (const attendu of ['LOAD', 'STORE', 'BNV', 'NOP', 'ORG', 'END', 'fin:']) assert.ok(noms.includes(attendu), attendu);
    assert.ok(!noms.includes('MULI'));
    const jetons = await connexion.sendRequest('textDocument/semanticTokens/full', document);
    // fin: (declared), B, fin:, END.
    assert.deepEqual(jetons.data, [0, 0, 4, 4, 1, 1, 2, 1, 0, 0, 0, 2, 4, 4, 0, 1, 0, 3, 1, 0]);
  });

  test('la mise en colonnes donne les memes octets', async () => {
    const exemple = readFileSync(path.join(exemples, 'somme.acc'), 'latin1');
    const desordre = exemple.replace(/^ {8}/gm, '  ').replace(/,X/g, ' ,  X');
    assert.notEqual(desordre, exemple);
    await remplacer(desordre);
    const modifications = await connexion.sendRequest('textDocument/formatting', {
      ...document, options: { tabSize: 8, insertSpaces: true },
    });
    const forme = appliquer(desordre, modifications);
    assert.equal(forme, exemple);
    const avant = assembler(desordre);
    assert.ok(avant !== null);
    assert.deepEqual(assembler(forme), avant);
  });

  test('les deux corrections rapides', async () => {
    const cas = [
      ['deux-points', '  LOADI 1\nboucle\n  B boucle:\nEND', 'ajouter le deux-points : boucle:'],
      ['END manquant', 'fin:\n  B fin:\n', 'ajouter END a la fin'],
      ['fin de ligne apres END', 'fin:\n  B fin:\nEND\n', 'retirer les blancs et fins de ligne apres END'],
    ];
    for (const [nom, source, titre] of cas) {
      const d = await remplacer(source);
      assert.equal(d.length, 1, nom);
      const actions = await connexion.sendRequest('textDocument/codeAction', {
        ...document, range: d[0].range, context: { diagnostics: d },
      });
      assert.equal(actions.length, 1, nom);
      assert.equal(actions[0].title, titre, nom);
      assert.equal(actions[0].kind, 'quickfix');
      const corrige = appliquer(source, actions[0].edit.changes[uri]);
      assert.ok(assembler(corrige) !== null, `${nom} : ${corrige}`);
    }
  });

  test('une requete inconnue et une fin propre', async () => {
    await assert.rejects(connexion.sendRequest('textDocument/inconnue', document), (e) => e.code === -32601);
    await connexion.sendRequest('shutdown');
    const fin = new Promise((resoudre) => serveur.on('exit', (code) => resoudre(code)));
    await connexion.sendNotification('exit');
    assert.equal(await fin, 0);
    assert.equal(stderr, '');
  });
});

// Raw bytes on the server's standard input: what it answers, what it says on its standard
// error, and how it ends.
function conversation(octets) {
  const r = spawnSync(tarvikLsp, [], { input: octets, maxBuffer: 1 << 26, timeout: 60000 });
  const reponses = [];
  let reste = r.stdout;
  while (reste.length > 0) {
    const fin = reste.indexOf('\r\n\r\n');
    const longueur = Number(/Content-Length: (\d+)/.exec(reste.subarray(0, fin).toString())[1]);
    reponses.push(JSON.parse(reste.subarray(fin + 4, fin + 4 + longueur).toString()));
    reste = reste.subarray(fin + 4 + longueur);
  }
  return { reponses, stderr: r.stderr.toString(), statut: r.status, signal: r.signal };
}

const trame = (corps) => {
  const octets = Buffer.isBuffer(corps) ? corps : Buffer.from(typeof corps === 'string' ? corps : JSON.stringify(corps));
  return Buffer.concat([Buffer.from(`Content-Length: ${octets.length}\r\n\r\n`), octets]);
};
const requete = (id, method, params = {}) => trame({ jsonrpc: '2.0', id, method, params });

describe('tarvik-lsp et les mauvais messages', () => {
  test('chaque mauvais message a sa reponse ou sa ligne, et le serveur continue', () => {
    const cent_mo = 100 * 1024 * 1024;
    const octets = Buffer.concat([
      requete(1, 'textDocument/hover'),
      trame('{"jsonrpc": "2.0", "id": 2, "method"'),
      trame(Buffer.from([0x7b, 0x22, 0xff, 0x22, 0x3a, 0x31, 0x7d])),
      Buffer.from('Content-Length: douze\r\n\r\n'),
      Buffer.from(`Content-Length: ${cent_mo}\r\n\r\n`), Buffer.alloc(cent_mo, 0x20),
      requete(3, 'initialize', { capabilities: {} }),
      requete(4, 'textDocument/inconnue'),
      trame({ jsonrpc: '2.0', method: 'textDocument/didOpen', params: { textDocument: { uri } } }),
      requete(5, 'shutdown'),
      trame({ jsonrpc: '2.0', method: 'exit' }),
    ]);
    const { reponses, stderr, statut, signal } = conversation(octets);
    assert.equal(signal, null);
    assert.deepEqual(reponses.map((r) => [r.id, r.error?.code ?? 'ok']),
      [[1, -32002], [null, -32700], [null, -32700], [3, 'ok'], [4, -32601], [5, 'ok']]);
    assert.match(stderr, /Content-Length n'est pas un nombre decimal/);
    assert.match(stderr, /message de 104857600 octets, au-dela de/);
    assert.match(stderr, /notification textDocument\/didOpen ignoree/);
    assert.equal(statut, 0);
  });

  test('une entree coupee au milieu d un message finit avec le statut 1', () => {
    const { reponses, stderr, statut } = conversation(Buffer.concat([
      requete(1, 'initialize', { capabilities: {} }), Buffer.from('Content-Length: 50\r\n\r\n{"jsonrpc"'),
    ]));
    assert.equal(reponses.length, 1);
    assert.match(stderr, /entree finie au milieu d'un message/);
    assert.equal(statut, 1);
  });

  test('une sortie pleine est dite, le serveur s arrete avec le statut 1', () => {
    const sortie = openSync('/dev/full', 'w');
    const r = spawnSync(tarvikLsp, [], {
      input: Buffer.concat([requete(1, 'initialize', { capabilities: {} }), requete(2, 'shutdown')]),
      stdio: ['pipe', sortie, 'pipe'], timeout: 60000,
    });
    closeSync(sortie);
    assert.equal(r.status, 1);
    assert.equal(r.stderr.toString(), "tarvik-lsp : erreur d'ecriture sur la sortie standard\n");
  });

  test('l aide et la version perdues par une sortie pleine donnent le statut 1, pour les deux programmes', () => {
    for (const programme of ['tarvik-lsp', 'tarvik-dap']) {
      for (const option of ['-h', '-v']) {
        const sortie = openSync('/dev/full', 'w');
        const r = spawnSync(path.join(construction, programme), [option], { stdio: ['ignore', sortie, 'pipe'], timeout: 60000 });
        closeSync(sortie);
        assert.equal(r.status, 1, `${programme} ${option}`);
        assert.equal(r.stderr.toString(), `${programme} : erreur d'ecriture sur la sortie standard\n`);
      }
    }
  });
});
