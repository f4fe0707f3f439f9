// The machine's remarks in the page, as the window lists them: a sum read before anything
// wrote it is said with its step and line once the run has passed it, on a laptop's screen
// without scrolling down; a click on the remark goes back before its step, says so in the status
// and marks its line in the program; Init empties the list.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { avecPage, assemblerSource, capture, lancer, registres } from './outils.mjs';

const source = '\tLOADI 5\n\tADD $0080\n\tSTORE $0081\nfin:\tB fin:\n\tEND';
// What tarvik-simu -c writes for the same program.
const remarque = 'lecture_non_ecrite : pas 2, $0002 (ligne 2) : lecture de l\'octet $0080, que rien n\'a ecrit avant ' +
  '(il vaut 0 seulement parce que la memoire part de 0)';

async function remarquesMontrees(page) {
  return page.evaluate(() => [...document.querySelectorAll('#remarques button')].map((b) => b.textContent));
}

test('a byte read before any write is listed; its click goes back before its step and marks its line', async () => {
  await avecPage({ taille: { width: 1366, height: 625 } }, async (p) => {
    await assemblerSource(p.page, source);
    assert.deepEqual(await remarquesMontrees(p.page), []);
    await lancer(p.page);
    assert.equal((await registres(p.page))['reg-pas'], '4');
    assert.deepEqual(await remarquesMontrees(p.page), [remarque]);
    assert.deepEqual(
      await p.page.evaluate(() => [document.documentElement.scrollWidth - innerWidth, document.documentElement.scrollHeight - innerHeight]),
      [0, 0], 'nothing outside the window');

    await p.page.click('#remarques button');
    await p.page.waitForFunction(() => document.getElementById('reg-pas').value === '1');
    assert.equal(await p.page.textContent('#etat'), remarque + '\nretour avant le pas 2');
    const marquees = await p.page.evaluate(() =>
      [...document.querySelectorAll('#programme .cm-line')].flatMap((l, k) => (l.classList.contains('ligne-remarquee') ? [k] : [])));
    assert.deepEqual(marquees, [1]);
    await capture(p.page, 'remarques-1366x625');
    // Steps undone keep their remark.
    assert.deepEqual(await remarquesMontrees(p.page), [remarque]);

    await p.page.click('#init');
    await p.page.waitForFunction(() => document.querySelectorAll('#remarques button').length === 0);
  });
});
