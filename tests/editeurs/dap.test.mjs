// tarvik-dap driven by the protocol's own test client, as an editor drives it: a breakpoint hit
// at its line with the registers that tarvik-simu -t gives at that step, steps back, the
// output events and the exit status as tarvik-simu prints them, pause during a run, and bad
// input that gets an error answer or a line on the standard error.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { DebugClient } from '@vscode/debugadapter-testsupport';

const racine = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const construction = path.resolve(racine, process.env.TARVIK_CONSTRUCTION || 'build');
const dap = path.join(construction, 'tarvik-dap');
const simu = path.join(construction, 'tarvik-simu');
const exemples = path.join(racine, 'examples');

// The test client runs "runtime program": env runs the adapter itself.
async function client(t) {
  const dc = new DebugClient('env', dap, 'tarvik');
  await dc.start();
  t.after(() => dc.stop());
  return dc;
}

// tarvik-simu's run of the example's machine file: its output, its error stream, its status.
function tarvikSimu(nom, options) {
  const r = spawnSync(simu, [...options, path.join(exemples, `${nom}.bin`)], { encoding: 'latin1' });
  return { sortie: r.stdout, erreurs: r.stderr, statut: r.status };
}

// The registers and flags after step n as tarvik-simu -t writes them ("A=$AA X=$XXXX N=n ...").
function registresTrace(trace, n) {
  const ligne = trace.split('\n')[n - 1];
  return ligne.slice(ligne.indexOf('A='));
}

// The same from the adapter's scope of the registers, with the step count and PC.
async function registres(dc, frameId) {
  const portees = await dc.scopesRequest({ frameId });
  const reference = portees.body.scopes.find((s) => s.name === 'Registres').variablesReference;
  const v = Object.fromEntries(
    (await dc.variablesRequest({ variablesReference: reference })).body.variables.map((x) => [x.name, x.value]));
  return {
    texte: `A=${v.A.slice(0, 3)} X=${v.X} N=${v.N} Z=${v.Z} V=${v.V} C=${v.C}`,
    pas: Number(v.pas),
    pc: v.PC,
  };
}

async function cadre(dc) {
  return (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames[0];
}

test('point d\'arret a sa ligne, registres du pas de tarvik-simu -t, pas en arriere', async (t) => {
  const dc = await client(t);
  const source = path.join(exemples, 'compteur.acc');
  const options = ['-e', '3,4,0'];
  const trace = tarvikSimu('compteur', ['-t', ...options]).sortie;
  // Line 10: ADD $0200, after the first value read.
  await dc.hitBreakpoint({ program: source, args: options }, { path: source, line: 10 });

  let r = await registres(dc, (await cadre(dc)).id);
  assert.equal(r.pas, 5);
  assert.equal(r.texte, registresTrace(trace, 5));
  // PC is where step 6's trace line begins.
  assert.ok(trace.split('\n')[5].startsWith(r.pc));

  await Promise.all([dc.stepBackRequest({ threadId: 1 }), dc.assertStoppedLocation('step', { path: source, line: 9 })]);
  r = await registres(dc, (await cadre(dc)).id);
  assert.equal(r.pas, 4);
  assert.equal(r.texte, registresTrace(trace, 4));

  for (const pas of [5, 6, 7]) {
    await Promise.all([dc.nextRequest({ threadId: 1 }), dc.waitForEvent('stopped')]);
    r = await registres(dc, (await cadre(dc)).id);
    assert.equal(r.pas, pas);
    assert.equal(r.texte, registresTrace(trace, pas));
  }

  // Around the loop to the breakpoint again, then back to it by reverse continue.
  await Promise.all([dc.continueRequest({ threadId: 1 }), dc.assertStoppedLocation('breakpoint', { line: 10 })]);
  assert.equal((await registres(dc, 1)).pas, 12);
  await Promise.all([dc.reverseContinueRequest({ threadId: 1 }), dc.assertStoppedLocation('breakpoint', { line: 10 })]);
  assert.equal((await registres(dc, 1)).pas, 5);
});

// Each case runs to its end: the output events are tarvik-simu's streams, exited its status.
const fins = [
  { nom: 'compteur', options: ['-e', '3,4,250,0', '-m', '$0200:1'] },
  { nom: 'fautes/boucle_sans_fin', options: ['-p', '500'] },
  { nom: 'fautes/sans_arret', options: [] },
];
for (const cas of fins) {
  test(`sorties et statut comme tarvik-simu : ${cas.nom} ${cas.options.join(' ')}`, async (t) => {
    const dc = await client(t);
    const attendu = tarvikSimu(cas.nom, cas.options);
    const sorties = { stdout: '', stderr: '' };
    dc.on('output', (e) => {
      if (e.body.category in sorties) sorties[e.body.category] += e.body.output;
    });
    const [sortie] = await Promise.all([
      dc.waitForEvent('exited'),
      dc.waitForEvent('terminated'),
      dc.configurationSequence(),
      dc.launch({ program: path.join(exemples, `${cas.nom}.acc`), args: cas.options }),
    ]);
    assert.equal(sorties.stdout, attendu.sortie);
    assert.equal(sorties.stderr, attendu.erreurs);
    assert.equal(sortie.body.exitCode, attendu.statut);
  });
}

// A program that writes the port once, then runs without end: its output event says that the
// run is under way, and the pause then stops it where it is: NOP at $0005 (line 4) or B at
// $0006 (line 5).
test('pause pendant une course sans fin, puis un pas', async (t) => {
  const dossier = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik_dap_'));
  t.after(() => fs.rmSync(dossier, { recursive: true, force: true }));
  const source = path.join(dossier, 'tourne.acc');
  fs.writeFileSync(source, '        LOADI 7\n        STORE $FF00\ntour:\n        NOP\n        B tour:\nEND\n');
  const dc = await client(t);
  await Promise.all([
    dc.assertOutput('stdout', 'sortie $07 (7)\n'),
    dc.configurationSequence(),
    dc.launch({ program: source, args: ['-p', '4294967295'] }),
  ]);
  const [, arret] = await Promise.all([dc.pauseRequest({ threadId: 1 }), dc.waitForEvent('stopped')]);
  assert.equal(arret.body.reason, 'pause');
  assert.match(arret.body.description, /^execution arretee a \$000[56] apres \d+ pas$/);
  const avant = (await registres(dc, 1)).pas;
  assert.ok(avant >= 2);
  assert.equal((await cadre(dc)).line, (await registres(dc, 1)).pc === '$0005' ? 4 : 5);
  await Promise.all([dc.nextRequest({ threadId: 1 }), dc.waitForEvent('stopped')]);
  assert.equal((await registres(dc, 1)).pas, avant + 1);
});

test('memoire et etiquettes : evaluate et readMemory', async (t) => {
  const dc = await client(t);
  const source = path.join(exemples, 'somme.acc');
  await Promise.all([
    dc.configurationSequence(),
    dc.launch({ program: source, args: ['-s', '$0100:1,2,3,4,5'], stopOnEntry: true }),
    dc.assertStoppedLocation('entry', { path: source, line: 2 }),
  ]);
  const boucle = await dc.evaluateRequest({ expression: 'boucle', context: 'hover' });
  assert.equal(boucle.body.result, '$0007 : $02 (2)');
  const lus = await dc.customRequest('readMemory', { memoryReference: '$0100', count: 5 });
  assert.equal(lus.body.address, '0x0100');
  assert.deepEqual([...Buffer.from(lus.body.data, 'base64')], [1, 2, 3, 4, 5]);
  await assert.rejects(dc.evaluateRequest({ expression: 'ailleurs' }), /adresse non comprise : "ailleurs"/);
});

test('lancement d\'un fichier absent : une erreur qui le nomme', async (t) => {
  const dc = await client(t);
  await assert.rejects(dc.launch({ program: '/nulle/part/prog.acc' }), /\/nulle\/part\/prog\.acc : source introuvable/);
  await assert.rejects(dc.launchRequest({ program: '/nulle/part/prog.bin' }), /\/nulle\/part\/prog\.bin : fichier introuvable/);
});

// Raw frames: a length that is no number, a body that is no JSON, 100 MB of body, a request
// before initialize, then initialize: each refused in its way, and the adapter still answers.
test('entree malformee : reponse d\'erreur ou ligne sur la sortie d\'erreur, jamais d\'arret', async () => {
  const processus = spawn(dap, [], { stdio: ['pipe', 'pipe', 'pipe'] });
  let sortie = '';
  let erreurs = '';
  processus.stdout.on('data', (d) => (sortie += d.toString('latin1')));
  processus.stderr.on('data', (d) => (erreurs += d.toString('latin1')));
  const fin = new Promise((resolve) => processus.on('close', (statut) => resolve(statut)));
  const trame = (corps) => `Content-Length: ${Buffer.byteLength(corps)}\r\n\r\n${corps}`;
  processus.stdin.write('Content-Length: beaucoup\r\n\r\n');
  processus.stdin.write(trame('{pas du json'));
  processus.stdin.write(trame(JSON.stringify({ seq: 1, type: 'request', command: 'threads' })));
  const gros = 100 * 1024 * 1024;
  processus.stdin.write(`Content-Length: ${gros}\r\n\r\n`);
  const bloc = Buffer.alloc(1024 * 1024, 0x78);
  for (let k = 0; k < 100; ++k) {
    if (!processus.stdin.write(bloc)) await new Promise((r) => processus.stdin.once('drain', r));
  }
  processus.stdin.write(trame(JSON.stringify({ seq: 2, type: 'request', command: 'initialize', arguments: {} })));
  processus.stdin.write(trame(JSON.stringify({ seq: 3, type: 'request', command: 'danser' })));
  processus.stdin.end();
  assert.equal(await fin, 0);
  const messages = sortie.split(/Content-Length: \d+\r\n\r\n/).filter((x) => x).map((x) => JSON.parse(x));
  assert.deepEqual(messages.map((m) => [m.request_seq, m.success, m.message]), [
    [1, false, 'requete avant initialize : threads'],
    [2, true, undefined],
    [3, false, 'commande inconnue : danser'],
  ]);
  assert.match(erreurs, /^tarvik-dap : .*\n/);
  assert.match(erreurs, /pas du JSON/);
  assert.equal(erreurs.trim().split('\n').length, 3, erreurs);
});
