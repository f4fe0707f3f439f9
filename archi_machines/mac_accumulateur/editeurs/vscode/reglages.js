'use strict';
// reglages.js — what the extension makes of its settings and of a launch, apart from the
// editor's interface so that node runs it alone: the command of each program (a path, or a
// name found in PATH; "~/" at the start is the home folder), and the configuration of a
// launch started without launch.json (F5 on an open source).

const path = require('path');

// The command to start for a setting's value: the value without the blanks around it, the
// default when it is empty or not a text.
function commandeProgramme(valeur, defaut, maison) {
  const texte = typeof valeur === 'string' ? valeur.trim() : '';
  if (texte === '')
    return defaut;
  if (texte === '~' || texte.startsWith('~/'))
    return path.join(maison, texte.slice(1));
  return texte;
}

const nomLancementOuvert = 'Tarvik : programme ouvert';

// A launch's configuration completed: an empty one (no launch.json) becomes the launch of the
// source open in the editor. { configuration } to go on, or { message } to say why not.
function configurationLancement(configuration, document) {
  const vide = !configuration.type && !configuration.request && !configuration.name;
  if (vide) {
    if (!document || document.languageId !== 'tarvik')
      return { message: 'tarvik : ouvrir une source .acc, ou decrire le lancement dans launch.json' };
    return {
      configuration: { type: 'tarvik', request: 'launch', name: nomLancementOuvert, program: document.fileName, args: [] },
    };
  }
  if (typeof configuration.program !== 'string' || configuration.program === '')
    return { message: 'tarvik : le lancement "' + (configuration.name || '') + '" ne nomme pas de programme (program)' };
  if (configuration.args !== undefined
      && !(Array.isArray(configuration.args) && configuration.args.every((a) => typeof a === 'string')))
    return { message: 'tarvik : args est une liste de textes, les options de tarvik-simu' };
  return { configuration };
}

module.exports = { commandeProgramme, configurationLancement, nomLancementOuvert };
