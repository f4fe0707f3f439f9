// The link that opens the page with a program: #source=<base64url of the source's bytes>
// with -s, -e and -m data and the source's name; made by the page's Lien and read back the
// same; a malformed one says what is wrong, in the page open or in a new tab, and leaves the
// editor's text as it was; a source too long for a browser's address gets a warning.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { avecPage, taperSource, texteEditeur, memoireMontree, adressePage, lancer, racine } from './outils.mjs';

const source = '/* lien */\n        LOADI 0\n        TAXL\nboucle:\n        ADD $0100,X\n\tTXLA\n        ADDI 1\n        TAXL\n' +
  '        CMPI 3\n        BNE boucle:\nfin:\n        B fin:\nEND';
const fragment = 'source=' + Buffer.from(source, 'latin1').toString('base64url') + '&s=$0100:10,20,30&e=7';

test('a link opens the page with its source and data, and Lien gives it back', async () => {
  await avecPage({ fragment: '#' + fragment }, async (p) => {
    await p.page.waitForFunction(() => document.getElementById('nom-programme').textContent === 'lien.bin');
    assert.equal(await texteEditeur(p.page), source);
    assert.equal(await p.page.inputValue('#options'), '-s $0100:10,20,30 -e 7');
    assert.equal(await p.page.textContent('#messages'), 'generation de lien.bin\n');
    assert.equal(await p.page.evaluate(() => window.location.hash), '', 'the fragment is taken off: a reload keeps the edits');
    await p.page.fill('#adresse', '$0100');
    await p.page.press('#adresse', 'Enter');
    assert.ok((await memoireMontree(p.page))[0].startsWith('$0100 0A 14 1E 00'));
    await lancer(p.page);
    // What the programs give for the same source and data.
    const dossier = mkdtempSync(join(tmpdir(), 'tarvik_web_lien_'));
    writeFileSync(join(dossier, 'lien.acc'), source, 'latin1');
    assert.equal(spawnSync(join(racine, 'build-web', 'tarvik'), ['lien.acc'], { cwd: dossier }).status, 0);
    const simu = spawnSync(join(racine, 'build-web', 'tarvik-simu'), ['-s', '$0100:10,20,30', '-e', '7', 'lien.bin'], { cwd: dossier, encoding: 'latin1' });
    assert.equal(simu.status, 0);
    assert.equal(await p.page.textContent('#console'), simu.stdout);

    await p.page.click('#lien');
    // Then the page says whether the clipboard took it.
    await p.page.waitForFunction(() => /\n\((copie|a copier)/.test(document.getElementById('messages').textContent));
    const message = await p.page.textContent('#messages');
    assert.ok(message.includes('\n' + adressePage + '#' + fragment + '\n'), message);

    // The link made by the page opens the same in another page.
    const autre = await p.contexte.newPage();
    await autre.goto(adressePage + '#' + fragment);
    await autre.waitForFunction(() => document.getElementById('nom-programme').textContent === 'lien.bin');
    assert.equal(await texteEditeur(autre), source);
    await autre.close();
  });
});

// Malformed links, and what the page says of each.
const base = Buffer.from('        NOP\nEND').toString('base64url');
const liensFaux = [
  ['source=@@@@', 'lien mal forme : la source n\'est pas en base64url'],
  [`source=${base}&z=1`, 'lien mal forme : parametre inconnu "z" (source, nom, s, e et m seulement)'],
  [`source=${base}&s=$0100:1,,2`, 'lien mal forme : -s : valeur invalide : "" (de 0 a 255, ou de $00 a $FF)'],
  [`source=${base}&e=300`, 'lien mal forme : -e : valeur d\'entree invalide : "300" (de 0 a 255, ou de $00 a $FF)'],
  [`source=${base}&s=%E0%A4%A`, 'lien mal forme : "s=%E0%A4%A" n\'est pas un texte de lien valide'],
  [`source=${Buffer.from([0x4e, 0x00, 0x50]).toString('base64url')}`, 'lien mal forme : la source contient l\'octet $00'],
  [`source=${base}&s=$0100:256`, 'lien mal forme : -s : valeur invalide : "256" (de 0 a 255, ou de $00 a $FF)'],
  [`source=${base}&nom=../prog.acc`, 'lien mal forme : nom de source invalide : "../prog.acc" (un nom de fichier en .acc)'],
];

test('a malformed link says what is wrong and leaves the source as it was', async () => {
  const cas = liensFaux;
  await avecPage({}, async (p) => {
    const gardee = '/* a garder */\n        NOP\nEND';
    await taperSource(p.page, gardee);
    for (const [fragmentFaux, attendu] of cas) {
      // Pasted into the address bar of the page already open.
      await p.page.evaluate((f) => {
        window.location.hash = f;
      }, fragmentFaux);
      await p.page.waitForFunction(() => /lien mal forme/.test(document.getElementById('messages').textContent));
      assert.equal(await p.page.textContent('#messages'), attendu + ' ; la source de l\'editeur est inchangee', fragmentFaux);
      assert.equal(await texteEditeur(p.page), gardee);
      await p.page.evaluate(() => {
        document.getElementById('messages').textContent = '';
      });
    }
  });
});

test('a malformed link opened in a new tab says what is wrong, and the start-up does not write over it', async () => {
  await avecPage({}, async (p) => {
    for (const [fragmentFaux, attendu] of [...liensFaux, ['source=@@@!!', 'lien mal forme : la source n\'est pas en base64url']]) {
      const onglet = await p.contexte.newPage();
      await onglet.goto(adressePage + '#' + fragmentFaux);
      await onglet.waitForSelector('body[data-module="pret"]');
      assert.equal(await onglet.textContent('#messages'), attendu + ' ; la source de l\'editeur est inchangee', fragmentFaux);
      assert.equal(await onglet.evaluate(() => document.getElementById('messages').classList.contains('erreur')), true);
      await onglet.close();
    }
  });
});

test('a link carries -m and the source\'s name; a source too long for an address gets a warning', async () => {
  await avecPage({}, async (p) => {
    const lien = `source=${Buffer.from(source, 'latin1').toString('base64url')}&nom=essai.acc&s=$0100:10,20,30&m=$0100:3`;
    await p.page.goto(adressePage + '#' + lien);
    await p.page.waitForFunction(() => document.getElementById('nom-programme').textContent === 'essai.bin');
    assert.equal(await p.page.textContent('#nom-source'), 'essai.acc');
    assert.equal(await p.page.inputValue('#options'), '-s $0100:10,20,30 -m $0100:3');
    await lancer(p.page);
    assert.match(await p.page.textContent('#console'), /\n\$0100: 0A 14 1E\n$/);
    // Lien gives it back, -m and the name included.
    await p.page.click('#lien');
    await p.page.waitForFunction(() => /\n\((copie|a copier)/.test(document.getElementById('messages').textContent));
    assert.ok((await p.page.textContent('#messages')).includes('\n' + adressePage + '#' + lien + '\n'));

    // About 2 MB of address: a browser would not open it.
    const ligne = '        NOP             /* une ligne parmi beaucoup */\n';
    await taperSource(p.page, ligne.repeat(Math.ceil(1.7e6 / ligne.length)) + 'END');
    await p.page.evaluate(() => {
      document.getElementById('messages').textContent = '';
    });
    await p.page.click('#lien');
    await p.page.waitForFunction(() => document.getElementById('messages').textContent !== '');
    const message = await p.page.textContent('#messages');
    assert.match(message, /^pas de lien : il ferait \d+ caracteres, et un navigateur n'ouvre pas une adresse de plus de 2097152 ; /);
    assert.ok(!message.includes('#source='), 'no link that cannot be opened');
  });
});
