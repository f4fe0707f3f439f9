'use strict';
// extension.js — the extension's start: the language server (tarvik-lsp) for the .acc
// sources, started over its standard input and output and started again when its setting
// changes; the debug adapter (tarvik-dap), started for each debugging session; a launch
// without launch.json runs the open source. The highlighting and the language's settings
// are the package's files (syntaxes/, language-configuration.json), made from the assembler
// at build.

const os = require('os');
const vscode = require('vscode');
const { LanguageClient, TransportKind } = require('vscode-languageclient/node');
const { commandeProgramme, configurationLancement } = require('./reglages');

let client;

function reglage(nom, defaut) {
  return commandeProgramme(vscode.workspace.getConfiguration('tarvik').get(nom), defaut, os.homedir());
}

async function demarrerServeur() {
  const commande = reglage('lsp.chemin', 'tarvik-lsp');
  client = new LanguageClient('tarvik', 'Tarvik',
    { command: commande, transport: TransportKind.stdio },
    { documentSelector: [{ language: 'tarvik' }] });
  try {
    await client.start();
  } catch (erreur) {
    client = undefined;
    vscode.window.showErrorMessage('tarvik : le serveur de langage ' + commande + ' ne demarre pas ('
      + (erreur && erreur.message ? erreur.message : erreur) + ') : voir le reglage tarvik.lsp.chemin');
  }
}

async function arreterServeur() {
  const ancien = client;
  client = undefined;
  if (ancien)
    await ancien.stop();
}

async function activate(context) {
  context.subscriptions.push(vscode.debug.registerDebugAdapterDescriptorFactory('tarvik', {
    createDebugAdapterDescriptor() {
      return new vscode.DebugAdapterExecutable(reglage('dap.chemin', 'tarvik-dap'), []);
    },
  }));
  context.subscriptions.push(vscode.debug.registerDebugConfigurationProvider('tarvik', {
    resolveDebugConfiguration(dossier, configuration) {
      const editeur = vscode.window.activeTextEditor;
      const resultat = configurationLancement(configuration, editeur && editeur.document);
      if (resultat.message) {
        vscode.window.showErrorMessage(resultat.message);
        return undefined;
      }
      return resultat.configuration;
    },
  }));
  context.subscriptions.push(vscode.workspace.onDidChangeConfiguration(async (changement) => {
    if (changement.affectsConfiguration('tarvik.lsp.chemin')) {
      await arreterServeur();
      await demarrerServeur();
    }
  }));
  await demarrerServeur();
}

function deactivate() {
  return arreterServeur();
}

module.exports = { activate, deactivate };
