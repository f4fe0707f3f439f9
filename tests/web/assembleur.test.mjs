// The page's source and assembler, in the browser: one parse for Assembler, tarvik's own
// texts and the faulty line marked, the blanks after END removed as the grader removes them,
// the module alive after an error, the log and the machine file downloaded as the
// program writes them, the source saved ending with END, kept across reloads, storage
// refused or full, a binary file and a 10 MB paste.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { avecPage, taperSource, texteEditeur, racine, capture, delaiAttente } from './outils.mjs';

// What the assembler run by node (the same core) gives for a source: its streams, status
// and files.
function tarvik(source) {
  const dossier = mkdtempSync(join(tmpdir(), 'tarvik_web_cli_'));
  writeFileSync(join(dossier, 'prog.acc'), source, 'latin1');
  const r = spawnSync(join(racine, 'build-web', 'tarvik'), ['prog.acc'], { cwd: dossier, encoding: 'latin1', stdio: ['ignore', 'pipe', 'pipe'] });
  const statut = r.status;
  const sortie = r.stdout;
  const erreurs = r.stderr;
  const lire = (nom) => {
    try {
      return readFileSync(join(dossier, nom));
    } catch {
      return null;
    }
  };
  return { statut, sortie, erreurs, log: lire('prog.log'), bin: lire('prog.bin') };
}

async function telechargement(page, bouton) {
  const [fichier] = await Promise.all([page.waitForEvent('download'), page.click(bouton)]);
  return { nom: fichier.suggestedFilename(), octets: readFileSync(await fichier.path()) };
}

const sourceErreur = '        LOADI 5\nboucle:\n        ADDI 1\nboucle:\n        B boucle:\nEND';

test('an error is marked on its line with the assembler\'s message, and the module lives on', async () => {
  await avecPage({}, async (p) => {
    await taperSource(p.page, sourceErreur);
    await p.page.keyboard.press('Control+Enter');
    await p.page.waitForSelector('#editeur .ligne-erreur');
    const attendu = tarvik(sourceErreur);
    assert.equal(attendu.statut, 1);
    assert.equal(await p.page.textContent('#messages'), attendu.erreurs + attendu.sortie);
    // The marked line is the one the message names.
    const ligne = Number(/ligne (\d+)/.exec(attendu.erreurs)[1]);
    const marquee = await p.page.evaluate(() => {
      const lignes = [...document.querySelectorAll('#editeur .cm-line')];
      return lignes.findIndex((l) => l.classList.contains('ligne-erreur')) + 1;
    });
    assert.equal(marquee, ligne);
    assert.equal(await p.page.textContent('#editeur .message-erreur'), attendu.erreurs.trim());
    await capture(p.page, 'erreur');
    // The log as far as the analysis went, as the program writes it.
    const log = await telechargement(p.page, '#telecharger-log');
    assert.equal(log.nom, 'prog.log');
    assert.deepEqual(log.octets, attendu.log);
    assert.equal(await p.page.isDisabled('#telecharger-bin'), true, 'no machine file');

    // Corrected, the source assembles in the same module: no abort.
    const corrigee = sourceErreur.replace('boucle:\n        B', 'fin:\n        B');
    await taperSource(p.page, corrigee);
    await p.page.click('#assembler');
    await p.page.waitForFunction(() => !document.querySelector('#editeur .ligne-erreur'));
    const bien = tarvik(corrigee);
    assert.equal(await p.page.textContent('#messages'), bien.sortie);
    assert.equal(bien.sortie, 'generation de prog.bin\n');
    const bin = await telechargement(p.page, '#telecharger-bin');
    assert.equal(bin.nom, 'prog.bin');
    assert.deepEqual(bin.octets, bien.bin);
    assert.match(await p.page.textContent('#origine'), /source prog\.acc/);
    // The analysis trace shown in its tab.
    await p.page.click('#onglet-log');
    assert.equal(await p.page.textContent('#log'), bien.log.toString('latin1').replace(/\r\n/g, '\n'));
  });
});

test('warnings and the scanner\'s failure are the program\'s texts', async () => {
  const cas = [
    {
      nom: 'an ORG after the first instruction: a warning, and a machine file',
      source: '        LOADI 1\n        ORG $0100\nfin:\n        B fin:\nEND',
      statut: 0,
      erreurs: /^WARNING: ORG apres la premiere instruction a la ligne 2\n$/,
      ligneMarquee: 0,
    },
    {
      nom: 'a character the scanner does not know: its message, its line marked, no machine file',
      source: '        LOADI 1\n        LOAD @\nEND',
      statut: 1,
      erreurs: /^ERREUR ligne 2 : instruction non reconnue : @\n/,
      ligneMarquee: 2,
    },
    {
      // The language wants no line end after END: the page writes none, as it saves, and as
      // the grader assembles, saying so in one line.
      nom: 'line ends after END: left out, as tarvik wants',
      source: '        NOP\nfin:\n        B fin:\nEND\n\n',
      statut: 0,
      erreurs: /^$/,
      ligneMarquee: 0,
      remarque: 'blancs et fins de ligne apres END retires',
    },
  ];
  await avecPage({}, async (p) => {
    for (const c of cas) {
      await taperSource(p.page, c.source);
      // The messages emptied, so that the assembly's texts are seen when they come.
      await p.page.evaluate(() => {
        document.getElementById('messages').textContent = '';
      });
      await p.page.click('#assembler');
      await p.page.waitForFunction(() => document.getElementById('messages').textContent !== '');
      const attendu = tarvik(c.source.replace(/[\s]+$/, ''));
      assert.equal(attendu.statut, c.statut, c.nom);
      assert.match(attendu.erreurs, c.erreurs, c.nom);
      assert.equal(await p.page.textContent('#messages'), attendu.erreurs + attendu.sortie + (c.remarque ?? ''), c.nom);
      assert.equal(await p.page.evaluate(() => document.getElementById('messages').classList.contains('erreur')), c.statut !== 0, c.nom);
      assert.equal(await p.page.isDisabled('#telecharger-bin'), c.statut !== 0, c.nom + ': the machine file, when there is one');
      const marquee = await p.page.evaluate(() =>
        [...document.querySelectorAll('#editeur .cm-line')].findIndex((l) => l.classList.contains('ligne-erreur')) + 1,
      );
      assert.equal(marquee, c.ligneMarquee, c.nom + ': the line marked');
    }
  });
});

test('Assembler parses the source once: its texts, its machine file and the program\'s listing', async () => {
  await avecPage({}, async (p) => {
    const parses = () => p.page.evaluate(() => Number(document.body.dataset.analyses));
    for (const [source, charge] of [
      ['/* un */\n        LOADI 1\nfin:\n        B fin:\nEND', true],
      ['        LOAD LOAD\nEND', false],
      ['/* deux */\n        NOP\nfin:\n        B fin:\nEND', true],
    ]) {
      // None before the first: the module has parsed nothing else.
      const avant = (await p.page.evaluate(() => document.body.dataset.analyses)) === undefined ? 0 : await parses();
      await taperSource(p.page, source);
      await p.page.evaluate(() => {
        document.getElementById('messages').textContent = '';
      });
      await p.page.click('#assembler');
      await p.page.waitForFunction(() => document.getElementById('messages').textContent !== '');
      const attendu = tarvik(source);
      assert.equal(await p.page.textContent('#messages'), attendu.erreurs + attendu.sortie);
      assert.equal(await parses(), avant + 1, source);
      if (charge) {
        // The listing of that same parse, beside the machine file it gives.
        assert.match(await p.page.textContent('#origine'), /source prog\.acc/);
        const lignes = await p.page.evaluate(() => [...document.querySelectorAll('#programme .cm-line')].map((l) => l.textContent));
        assert.equal(lignes[0], '   1' + ' '.repeat(21) + source.split('\n')[0]);
      }
    }
  });
});

test('the editor\'s words are the assembler\'s scanner\'s', async () => {
  const couleurs = {
    instruction: 'rgb(11, 79, 168)',
    branchement: 'rgb(122, 31, 162)',
    registre: 'rgb(0, 121, 107)',
    nombre: 'rgb(27, 122, 27)',
    etiquette: 'rgb(179, 89, 0)',
    commentaire: 'rgb(107, 107, 107)',
    refuse: 'rgb(192, 0, 0)',
  };
  const lignes = [
    {
      texte: 'fin:\tLOAD @ /* x */',
      mots: [['fin:', 'etiquette'], ['LOAD', 'instruction'], ['@', 'refuse'], ['/* x */', 'commentaire']],
    },
    {
      // No word in mixed case; a comment holds no tab; MULI has no form in the language.
      texte: 'Load 5 /*\t*/ MULI 1',
      mots: [['Lo', 'refuse'], ['ad', 'nombre'], ['5', 'nombre'], ['/*', 'refuse'], ['*/', 'refuse'], ['MULI', 'refuse'], ['1', 'nombre']],
    },
    { texte: '  BNE fin: ,X', mots: [['BNE', 'branchement'], ['fin:', 'etiquette'], ['X', 'registre']] },
  ];
  await avecPage({}, async (p) => {
    await taperSource(p.page, lignes.map((l) => l.texte).join('\n'));
    await p.page.waitForFunction(() => document.querySelectorAll('#editeur .cm-line span').length >= 14);
    const montres = await p.page.evaluate(() =>
      [...document.querySelectorAll('#editeur .cm-line')].map((l) =>
        [...l.querySelectorAll('span')].map((mot) => [mot.textContent, getComputedStyle(mot).color]),
      ),
    );
    lignes.forEach((ligne, k) => {
      assert.deepEqual(montres[k], ligne.mots.map(([texte, genre]) => [texte, couleurs[genre]]), ligne.texte);
    });
  });
});

test('the source is saved ending with END without a line end, and kept across a reload', async () => {
  await avecPage({}, async (p) => {
    const source = '/* garde */\n        LOADI 7\nfin:\n        B fin:\nEND\n';
    await taperSource(p.page, source);
    const fichier = await telechargement(p.page, '#enregistrer');
    assert.equal(fichier.nom, 'prog.acc');
    assert.equal(fichier.octets.toString('latin1'), source.slice(0, -1));
    // Without END it is saved as it is, and the page says what tarvik will say.
    await taperSource(p.page, '        NOP\n');
    const sansEnd = await telechargement(p.page, '#enregistrer');
    assert.equal(sansEnd.octets.toString('latin1'), '        NOP\n');
    assert.match(await p.page.textContent('#messages'), /ne finit pas par END/);
    // Kept by the browser: a reload shows it again.
    await taperSource(p.page, source);
    await p.page.waitForFunction((texte) => JSON.parse(window.localStorage.getItem('tarvik.page') ?? '{}').source === texte, source);
    await p.page.reload();
    await p.page.waitForSelector('body[data-module="pret"]');
    assert.equal(await texteEditeur(p.page), source);
  });
});

test('storage refused: a clear message, and the text stays in the editor', async () => {
  await avecPage({
    avantChargement: () => {
      Storage.prototype.setItem = () => {
        throw new DOMException('refuse', 'SecurityError');
      };
    },
  }, async (p) => {
    await taperSource(p.page, '        NOP\nEND');
    await p.page.waitForFunction(() => /stockage du navigateur refuse/.test(document.getElementById('messages').textContent));
    assert.equal(await texteEditeur(p.page), '        NOP\nEND');
  });
});

test('a binary file opened as a source changes nothing; a source file replaces the text', async () => {
  await avecPage({}, async (p) => {
    await taperSource(p.page, '        NOP\nEND');
    const [choix] = await Promise.all([p.page.waitForEvent('filechooser'), p.page.click('#ouvrir')]);
    await choix.setFiles({ name: 'image.acc', mimeType: 'application/octet-stream', buffer: Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0]) });
    await p.page.waitForFunction(() => /image\.acc n'est pas un source/.test(document.getElementById('messages').textContent));
    assert.match(await p.page.textContent('#messages'), /octet \$1A a la position 6/);
    assert.equal(await texteEditeur(p.page), '        NOP\nEND');

    const somme = readFileSync(join(racine, 'examples', 'somme.acc'));
    const [choix2] = await Promise.all([p.page.waitForEvent('filechooser'), p.page.keyboard.press('Control+O')]);
    await choix2.setFiles({ name: 'somme.acc', mimeType: 'text/plain', buffer: somme });
    await p.page.waitForFunction(() => /somme\.acc ouvert/.test(document.getElementById('messages').textContent));
    assert.equal(await texteEditeur(p.page), somme.toString('latin1'));
    assert.equal(await p.page.textContent('#nom-source'), 'somme.acc');
  });
});

test('a 10 MB source pasted: the assembler\'s message, the storage\'s, and the text kept', async () => {
  await avecPage({}, async (p) => {
    const ligne = '        LOADI 5          /* une ligne parmi beaucoup */\n';
    const source = ligne.repeat(Math.ceil(10e6 / ligne.length)) + 'END';
    await taperSource(p.page, source);
    await p.page.click('#assembler');
    await p.page.waitForFunction(() => /ERREUR programme trop long/.test(document.getElementById('messages').textContent), null, { timeout: 120000 });
    await p.page.waitForFunction(() => /stockage du navigateur plein/.test(document.getElementById('messages').textContent));
    // The whole text is in the editor: saved, it is the source pasted.
    const fichier = await telechargement(p.page, '#enregistrer');
    assert.equal(fichier.octets.length, source.length);
    assert.equal(fichier.octets.toString('latin1'), source);
    // Still usable: a small source assembles.
    await taperSource(p.page, '        NOP\nfin:\n        B fin:\nEND');
    await p.page.click('#assembler');
    await p.page.waitForFunction(() => document.getElementById('messages').textContent.startsWith('generation de'));
  });
});

test('the pointer on a mnemonic shows its help from the module', async () => {
  await avecPage({}, async (p) => {
    await taperSource(p.page, 'fin:\n        add $0100,X\n        B fin:\nEND');
    const survoler = async (ligne, mot) => {
      const boite = await p.page.locator('#editeur .cm-line').nth(ligne).locator(`text=${mot}`).first().boundingBox();
      await p.page.mouse.move(boite.x + boite.width / 2, boite.y + boite.height / 2);
    };
    await survoler(1, 'add');
    await p.page.waitForSelector('.aide-instruction', { timeout: delaiAttente });
    const aide = await p.page.textContent('.aide-instruction');
    // The forms come from the instruction table: ADD indexed is the byte $27, three bytes.
    assert.match(aide, /^ADD adresse : /);
    assert.match(aide, /indexe +ADD adresse,X +octet \$27, 3 octets/);
    assert.match(aide, /drapeaux : /);
    await capture(p.page, 'aide-instruction');
    await p.page.mouse.move(0, 0);
    await p.page.waitForSelector('.aide-instruction', { state: 'detached', timeout: delaiAttente });
    await survoler(2, 'B');
    await p.page.waitForSelector('.aide-instruction', { timeout: delaiAttente });
    assert.match(await p.page.textContent('.aide-instruction'), /^B /);
  });
});
