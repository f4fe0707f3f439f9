// The VS Code extension as outils/editeurs packs it (TARVIK_EDITEURS, build-editeurs/; the
// tests are left out, and say so, when it is not given): the .vsix named and numbered with the
// project's version, holding the manifest, the grammar the build made, the language
// configuration, the client and the libraries it runs on, and no tool of the packing; its
// contributions (language, grammar, debugger with its launch attributes and snippets); the
// launch snippets as the editor inserts them, whole launches with "$0100" and "${file}" kept; and
// the extension's start run from the package under node, with the editor's interface played
// by a recorder: the language server started from its setting and started again when it
// changes, the debug adapter from its setting, a launch without launch.json on the open source.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import Module, { createRequire } from 'node:module';
import { homedir, tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const racine = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const construction = resolve(racine, process.env.TARVIK_CONSTRUCTION || 'build');
const editeurs = process.env.TARVIK_EDITEURS ? resolve(racine, process.env.TARVIK_EDITEURS) : null;
const absent = editeurs ? false : 'TARVIK_EDITEURS non donne : l\'extension n\'est pas construite (outils/editeurs)';
// The project's version, where it is written.
const version = /project\(tarvik VERSION ([0-9.]+)/.exec(readFileSync(join(racine, 'CMakeLists.txt'), 'utf8'))[1];
const vsix = editeurs && join(editeurs, `tarvik-${version}.vsix`);

function contenu(entree) {
  return execFileSync('unzip', ['-p', vsix, entree], { maxBuffer: 1 << 24 });
}

test('le .vsix porte la version du projet et tient la grammaire, la configuration et le client', { skip: absent }, () => {
  assert.ok(existsSync(vsix), `${vsix} absent`);
  const entrees = new Set(execFileSync('unzip', ['-Z1', vsix], { encoding: 'utf8' }).trim().split('\n'));
  const paquet = JSON.parse(contenu('extension/package.json'));
  assert.equal(paquet.version, version);
  assert.match(contenu('extension.vsixmanifest').toString(), new RegExp(`<Identity [^>]*Id="tarvik" Version="${version.replaceAll('.', '\\.')}"`));
  const requises = [
    paquet.main.replace(/^\.\//, 'extension/'),
    'extension/reglages.js',
    ...paquet.contributes.grammars.map((g) => g.path.replace(/^\.\//, 'extension/')),
    ...paquet.contributes.languages.map((l) => l.configuration.replace(/^\.\//, 'extension/')),
    'extension/node_modules/vscode-languageclient/node.js',
    'extension/node_modules/vscode-languageclient/package.json',
    'extension/node_modules/vscode-jsonrpc/package.json',
  ];
  for (const entree of requises)
    assert.ok(entrees.has(entree), `${entree} manque au .vsix`);
  // The grammar and the configuration that the build made, byte for byte.
  for (const [dans, fait] of [['extension/syntaxes/tarvik.tmLanguage.json', 'tarvik.tmLanguage.json'],
    ['extension/language-configuration.json', 'language-configuration.json']])
    assert.ok(contenu(dans).equals(readFileSync(join(construction, 'editeurs', fait))), `${dans} differe de la construction`);
  // The client at the version of the extension's lock; no tool of the packing.
  const verrou = JSON.parse(readFileSync(join(racine, 'archi_machines/mac_accumulateur/editeurs/vscode/package-lock.json'), 'utf8'));
  assert.equal(JSON.parse(contenu('extension/node_modules/vscode-languageclient/package.json')).version,
    verrou.packages['node_modules/vscode-languageclient'].version);
  const outils = [...entrees].filter((e) => /^extension\/node_modules\/(@vscode\/vsce|@secretlint|azure-devops)/.test(e));
  assert.deepEqual(outils, []);
});

test('les contributions : langage .acc, grammaire, debogueur et ses lancements', { skip: absent }, () => {
  const { contributes } = JSON.parse(contenu('extension/package.json'));
  assert.deepEqual(contributes.languages.map((l) => [l.id, l.extensions]), [['tarvik', ['.acc']]]);
  assert.deepEqual(contributes.grammars.map((g) => [g.language, g.scopeName]), [['tarvik', 'source.tarvik']]);
  assert.equal(JSON.parse(contenu('extension/syntaxes/tarvik.tmLanguage.json')).scopeName, 'source.tarvik');
  assert.deepEqual(contributes.breakpoints, [{ language: 'tarvik' }]);
  const [debogueur, ...autres] = contributes.debuggers;
  assert.equal(autres.length, 0);
  assert.equal(debogueur.type, 'tarvik');
  const lancement = debogueur.configurationAttributes.launch;
  assert.deepEqual(lancement.required, ['program']);
  assert.equal(lancement.properties.program.type, 'string');
  assert.deepEqual(lancement.properties.args.items, { type: 'string' });
  assert.ok(debogueur.configurationSnippets.length >= 2);
  for (const extrait of [...debogueur.configurationSnippets.map((s) => s.body), ...debogueur.initialConfigurations]) {
    assert.equal(extrait.type, 'tarvik');
    assert.equal(extrait.request, 'launch');
    assert.ok(Array.isArray(extrait.args) && typeof extrait.program === 'string', JSON.stringify(extrait));
  }
  for (const reglage of ['tarvik.lsp.chemin', 'tarvik.dap.chemin', 'tarvik.trace.server'])
    assert.ok(contributes.configuration.properties[reglage].description
      || contributes.configuration.properties[reglage].markdownDescription, reglage);
});

// A launch snippet's body as the editor inserts it into launch.json: each value written as JSON,
// but a text that begins with "^", put in as it is (the JSON schema's snippet rule); then the
// snippet's syntax read: "\\$", "\\}" and "\\\\" are the character, "$N" and "${N}" empty
// places, "${N:text}" the text proposed. A "$" of any other kind (a variable, "${file}"
// unescaped, which the editor would replace by the file open) is refused.
function jsonExtrait(valeur) {
  if (typeof valeur === 'string')
    return valeur.startsWith('^') ? valeur.slice(1) : JSON.stringify(valeur);
  if (Array.isArray(valeur))
    return `[${valeur.map(jsonExtrait).join(', ')}]`;
  if (valeur !== null && typeof valeur === 'object')
    return `{${Object.entries(valeur).map(([cle, v]) => `${JSON.stringify(cle)}: ${jsonExtrait(v)}`).join(', ')}}`;
  return JSON.stringify(valeur);
}
function insererExtrait(corps) {
  const texte = jsonExtrait(corps);
  let sortie = '';
  for (let i = 0; i < texte.length;) {
    if (texte[i] === '\\' && '$}\\'.includes(texte[i + 1])) {
      sortie += texte[i + 1];
      i += 2;
    } else if (texte[i] === '$') {
      const place = /^\$(?:\d+|\{\d+(?::([^$}]*))?\})/.exec(texte.slice(i));
      assert.ok(place, `"$" qui n'est pas une place : ${texte.slice(i, i + 24)}`);
      sortie += place[1] ?? '';
      i += place[0].length;
    } else {
      sortie += texte[i++];
    }
  }
  return JSON.parse(sortie);
}

test('les extraits de lancement s inserent en lancements complets', { skip: absent }, () => {
  const [debogueur] = JSON.parse(contenu('extension/package.json')).contributes.debuggers;
  const inseres = Object.fromEntries(debogueur.configurationSnippets.map((s) => [s.label, insererExtrait(s.body)]));
  assert.deepEqual(inseres, {
    'Tarvik : lancer le programme ouvert':
      { type: 'tarvik', request: 'launch', name: 'Tarvik : programme ouvert', program: '${file}', args: [] },
    'Tarvik : lancer avec donnees et entrees': {
      type: 'tarvik', request: 'launch', name: 'Tarvik : programme', program: '${workspaceFolder}/programme.acc',
      args: ['-s', '$0100:10,20', '-e', '1,2'],
    },
  });
});

// The editor's interface as the extension uses it, recording what it is asked: settings
// given by the test, registrations kept so that the test calls them, messages kept.
function editeurEnregistreur(reglages, document) {
  const journal = { messages: [], fabriques: {}, fournisseurs: {}, changements: [], clients: [] };
  const vscode = {
    workspace: {
      getConfiguration: (section) => ({ get: (nom) => reglages[`${section}.${nom}`] }),
      onDidChangeConfiguration: (f) => { journal.changements.push(f); return { dispose() {} }; },
    },
    window: {
      activeTextEditor: document && { document },
      showErrorMessage: (texte) => { journal.messages.push(texte); },
    },
    debug: {
      registerDebugAdapterDescriptorFactory: (type, f) => { journal.fabriques[type] = f; return { dispose() {} }; },
      registerDebugConfigurationProvider: (type, f) => { journal.fournisseurs[type] = f; return { dispose() {} }; },
    },
    DebugAdapterExecutable: class { constructor(commande, args) { this.command = commande; this.args = args; } },
  };
  // The client of the language server, recorded: what it starts, whether it runs.
  const client = {
    TransportKind: { stdio: 0 },
    LanguageClient: class {
      constructor(id, nom, serveur, options) {
        Object.assign(this, { id, nom, serveur, options, etat: 'cree' });
        journal.clients.push(this);
      }
      async start() {
        if (this.serveur.command.includes('absent'))
          throw new Error('spawn ENOENT');
        this.etat = 'demarre';
      }
      async stop() { this.etat = 'arrete'; }
    },
  };
  return { journal, modules: { vscode, 'vscode-languageclient/node': client } };
}

// The package's extension.js loaded afresh with these modules in place of the editor's.
function chargerExtension(dossier, modules) {
  const resolution = Module._resolveFilename;
  const requis = createRequire(join(dossier, 'extension', 'package.json'));
  for (const nom of Object.keys(requis.cache))
    if (nom.startsWith(dossier))
      delete requis.cache[nom];
  Module._resolveFilename = function (requete, ...reste) {
    return requete in modules ? `module:${requete}` : resolution.call(this, requete, ...reste);
  };
  for (const [nom, exports] of Object.entries(modules))
    requis.cache[`module:${nom}`] = { id: nom, filename: nom, loaded: true, exports };
  try {
    return requis('./extension.js');
  } finally {
    Module._resolveFilename = resolution;
  }
}

test('l extension demarre ses deux programmes depuis ses reglages', { skip: absent }, async (t) => {
  const dossier = mkdtempSync(join(tmpdir(), 'tarvik-vsix-'));
  t.after(() => rmSync(dossier, { recursive: true, force: true }));
  execFileSync('unzip', ['-q', vsix, '-d', dossier]);

  await t.test('le client du paquet se charge avec ses bibliotheques', () => {
    // Only the editor's interface is missing under node: any name of it will do here.
    const nimporte = () => new Proxy(function () {}, { get: (f, p) => (p === 'prototype' ? {} : nimporte()), construct: () => nimporte() });
    const extension = chargerExtension(dossier, { vscode: nimporte() });
    assert.equal(typeof extension.activate, 'function');
    assert.equal(typeof extension.deactivate, 'function');
  });

  await t.test('reglages par defaut, puis changes', async () => {
    const reglages = {};
    const source = { languageId: 'tarvik', fileName: '/cours/somme.acc' };
    const { journal, modules } = editeurEnregistreur(reglages, source);
    const extension = chargerExtension(dossier, modules);
    await extension.activate({ subscriptions: [] });
    assert.equal(journal.clients.length, 1);
    const [client] = journal.clients;
    assert.deepEqual([client.serveur.command, client.etat], ['tarvik-lsp', 'demarre']);
    assert.deepEqual(client.options.documentSelector, [{ language: 'tarvik' }]);
    assert.equal(journal.fabriques.tarvik.createDebugAdapterDescriptor().command, 'tarvik-dap');
    assert.deepEqual(journal.fournisseurs.tarvik.resolveDebugConfiguration(undefined, {}),
      { type: 'tarvik', request: 'launch', name: 'Tarvik : programme ouvert', program: '/cours/somme.acc', args: [] });

    reglages['tarvik.lsp.chemin'] = ' ~/bin/tarvik-lsp ';
    reglages['tarvik.dap.chemin'] = '/opt/tarvik/tarvik-dap';
    for (const changement of journal.changements)
      await changement({ affectsConfiguration: (nom) => nom === 'tarvik.lsp.chemin' });
    assert.deepEqual(journal.clients.map((c) => [c.serveur.command, c.etat]),
      [['tarvik-lsp', 'arrete'], [join(homedir(), 'bin/tarvik-lsp'), 'demarre']]);
    assert.equal(journal.fabriques.tarvik.createDebugAdapterDescriptor().command, '/opt/tarvik/tarvik-dap');
    await extension.deactivate();
    assert.equal(journal.clients[1].etat, 'arrete');
    assert.deepEqual(journal.messages, []);
  });

  await t.test('un serveur introuvable et des lancements incomplets sont dits', async () => {
    const { journal, modules } = editeurEnregistreur({ 'tarvik.lsp.chemin': '/absent/tarvik-lsp' },
      { languageId: 'plaintext', fileName: '/cours/notes.txt' });
    const extension = chargerExtension(dossier, modules);
    await extension.activate({ subscriptions: [] });
    const fournisseur = journal.fournisseurs.tarvik;
    const lancements = {
      'sans launch.json hors d une source': {},
      'sans programme': { type: 'tarvik', request: 'launch', name: 'essai' },
      'options qui ne sont pas des textes': { type: 'tarvik', request: 'launch', name: 'essai', program: 'a.acc', args: ['-e', 1] },
    };
    for (const [nom, configuration] of Object.entries(lancements))
      assert.equal(fournisseur.resolveDebugConfiguration(undefined, configuration), undefined, nom);
    const complet = { type: 'tarvik', request: 'launch', name: 'essai', program: 'a.bin', args: ['-s', '$0100:10,20'] };
    assert.deepEqual(fournisseur.resolveDebugConfiguration(undefined, complet), complet);
    assert.deepEqual(journal.messages, [
      'tarvik : le serveur de langage /absent/tarvik-lsp ne demarre pas (spawn ENOENT) : voir le reglage tarvik.lsp.chemin',
      'tarvik : ouvrir une source .acc, ou decrire le lancement dans launch.json',
      'tarvik : le lancement "essai" ne nomme pas de programme (program)',
      'tarvik : args est une liste de textes, les options de tarvik-simu',
    ]);
  });
});
