// The page as a whole, in the browser: opened from file:// it asks nothing of any network
// (its policy forbids it), an idle page uses no processor, every control is reached with
// Tab and its focus drawn, it fits a 1024x768 screen and a laptop's (1366x625 inside its
// browser, with 10 lines of console), and stacks its panes below 1000 px; its screenshots.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { statSync } from 'node:fs';
import { avecPage, capture, lancer, attendreFinLancer, fichierPage, parcourirAvecTab } from './outils.mjs';

test('the page is one file that forbids itself any request', async () => {
  assert.ok(statSync(fichierPage).size <= 1500000);
  await avecPage({}, async (p) => {
    const politique = await p.page.getAttribute('meta[http-equiv="Content-Security-Policy"]', 'content');
    for (const regle of ["default-src 'none'", "connect-src 'none'", "form-action 'none'"]) assert.ok(politique.includes(regle), regle);
    // Even a request made on purpose is refused before it leaves.
    const refusee = await p.page.evaluate(() =>
      fetch('data:text/plain,x').then(
        () => false,
        () => true,
      ),
    );
    assert.equal(refusee, true);
    // The fetch refused above is said by the browser as an error: not the page's.
    p.erreurs.length = 0;
    // The examples, a run and a download: still no request.
    await p.page.selectOption('#exemples', 'rebours');
    await p.page.waitForFunction(() => document.getElementById('nom-programme').textContent === 'rebours.bin');
    await lancer(p.page);
    await Promise.all([p.page.waitForEvent('download'), p.page.click('#telecharger-bin')]);
  });
});

test('an idle page runs nothing: no processor over 5 s', async () => {
  await avecPage({}, async (p) => {
    await p.page.selectOption('#exemples', 'compteur');
    await p.page.waitForFunction(() => document.getElementById('nom-programme').textContent === 'compteur.bin');
    await lancer(p.page);
    // The editor focused, its cursor shown.
    await p.page.click('#editeur .cm-content');
    await p.page.waitForTimeout(1000);
    const cdp = await p.contexte.newCDPSession(p.page);
    await cdp.send('Performance.enable');
    const mesure = async () => Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const avant = await mesure();
    await p.page.waitForTimeout(5000);
    const apres = await mesure();
    const taches = apres.TaskDuration - avant.TaskDuration;
    const script = apres.ScriptDuration - avant.ScriptDuration;
    const mises = apres.LayoutCount - avant.LayoutCount + apres.RecalcStyleCount - avant.RecalcStyleCount;
    assert.ok(taches < 0.05, `${(taches * 1000).toFixed(1)} ms of tasks in 5 s`);
    assert.ok(script < 0.01, `${(script * 1000).toFixed(1)} ms of script in 5 s`);
    assert.equal(mises, 0, 'nothing laid out or restyled');
  });
});

test('every control is reached with Tab, its focus drawn', async () => {
  await avecPage({}, async (p) => {
    await p.page.selectOption('#exemples', 'somme');
    await p.page.waitForFunction(() => document.getElementById('nom-programme').textContent === 'somme.bin');
    await p.page.click('#pas');
    await p.page.click('#retour');
    const { atteints, sansContour } = await parcourirAvecTab(p.page, 80);
    const attendus = [
      'ouvrir', 'enregistrer', 'exemples', 'lien', 'assembler', 'editeur', 'onglet-messages', 'onglet-log',
      'telecharger-bin', 'telecharger-log', 'pas', 'retour', 'lancer', 'init', 'vitesse', 'trace', 'options',
      'programme', 'adresse', 'memoire-avant', 'memoire-apres', 'suivre', 'console', 'signal du bit 0', 'bit 7 maintenu',
    ];
    for (const id of attendus) assert.ok(atteints.has(id), `${id} reached with Tab (reached: ${[...atteints].join(', ')})`);
    assert.deepEqual(sansContour, [], 'the focus is drawn');
  });
});

for (const taille of [
  { width: 1024, height: 768 },
  { width: 1366, height: 768 },
]) {
  test(`the page fits ${taille.width}x${taille.height}; its screenshot`, async () => {
    await avecPage({ taille }, async (p) => {
      await p.page.selectOption('#exemples', 'compteur');
      await p.page.waitForFunction(() => document.getElementById('nom-programme').textContent === 'compteur.bin');
      // Stopped on a breakpoint after three turns, steps of 1, 2 and 4 from -e.
      const index = await p.page.evaluate(() =>
        [...document.querySelectorAll('#programme .cm-line')].findIndex((l) => l.textContent.includes('B tour:')),
      );
      const ligne = await p.page.locator('#programme .cm-line').nth(index).boundingBox();
      const marge = await p.page.locator('#programme .marge-points').boundingBox();
      await p.page.mouse.click(marge.x + marge.width / 2, ligne.y + ligne.height / 2);
      for (let k = 0; k < 3; ++k) {
        await lancer(p.page);
      }
      // The count in memory, then the branch back.
      await p.page.fill('#adresse', '$0200');
      await p.page.press('#adresse', 'Enter');
      await p.page.click('#pas');
      const debordement = await p.page.evaluate(() => ({
        largeur: document.documentElement.scrollWidth - window.innerWidth,
        hauteur: document.documentElement.scrollHeight - window.innerHeight,
      }));
      assert.deepEqual(debordement, { largeur: 0, hauteur: 0 }, 'nothing outside the window');
      await capture(p.page, `page-${taille.width}x${taille.height}`);
    });
  });
}

// The controls a student uses, each to be reached and clicked at every size.
const commandes = [
  'ouvrir', 'enregistrer', 'exemples', 'lien', 'assembler', 'onglet-messages', 'onglet-log', 'telecharger-bin',
  'telecharger-log', 'pas', 'retour', 'lancer', 'init', 'vitesse', 'trace', 'options', 'adresse', 'memoire-avant',
  'memoire-apres', 'suivre', 'console',
];

test('a laptop\'s 1366x768 (a viewport of 1366x625): no scrolling, 10 lines of console and its last line whole', async () => {
  await avecPage({ taille: { width: 1366, height: 625 } }, async (p) => {
    await p.page.selectOption('#exemples', 'compteur');
    await p.page.waitForFunction(() => document.getElementById('nom-programme').textContent === 'compteur.bin');
    await lancer(p.page);
    const mesures = await p.page.evaluate(() => {
      const c = document.getElementById('console');
      const boite = c.getBoundingClientRect();
      // The last line's box: the end of the console's text.
      const plage = document.createRange();
      plage.setStart(c.firstChild, c.firstChild.length - 2);
      plage.setEnd(c.firstChild, c.firstChild.length - 1);
      const fin = plage.getBoundingClientRect();
      return {
        debordement: [document.documentElement.scrollWidth - innerWidth, document.documentElement.scrollHeight - innerHeight],
        lignes: c.clientHeight / parseFloat(getComputedStyle(c).lineHeight),
        largeurCachee: c.scrollWidth - c.clientWidth,
        finDansLaBoite: fin.bottom <= boite.bottom && fin.right <= boite.right && boite.bottom <= innerHeight,
      };
    });
    assert.deepEqual(mesures.debordement, [0, 0], 'nothing outside the window');
    assert.ok(mesures.lignes >= 10, `${mesures.lignes} lines of console`);
    assert.equal(mesures.largeurCachee, 0, 'no line behind a scroll bar');
    assert.ok(mesures.finDansLaBoite, 'the final state line shown whole');
    assert.match(await p.page.textContent('#console'), /C=0\n$/);
    await capture(p.page, 'page-1366x625');
    // A program without -e: the byte last read is "aucun", wider than a byte.
    await p.page.selectOption('#exemples', 'somme');
    await p.page.waitForFunction(() => document.getElementById('nom-programme').textContent === 'somme.bin');
    assert.equal(await p.page.textContent('#octet-lu'), 'aucun');
    assert.deepEqual(
      await p.page.evaluate(() => [document.documentElement.scrollWidth - innerWidth, document.documentElement.scrollHeight - innerHeight]),
      [0, 0], 'nothing outside the window with "dernier lu aucun"');
  });
});

test('below 1000 px (800x600): the panes one under the other, every control reached and clicked, long messages wrapped', async () => {
  await avecPage({ taille: { width: 800, height: 600 } }, async (p) => {
    await p.page.selectOption('#exemples', 'somme');
    await p.page.waitForFunction(() => document.getElementById('nom-programme').textContent === 'somme.bin');
    await p.page.click('#lien');
    await p.page.waitForFunction(() => /\n\((copie|a copier)/.test(document.getElementById('messages').textContent));
    const mesures = await p.page.evaluate(() => {
      const gauche = document.getElementById('gauche').getBoundingClientRect();
      const droite = document.getElementById('droite').getBoundingClientRect();
      const m = document.getElementById('messages');
      return {
        empiles: gauche.bottom <= droite.top && droite.width > 700,
        largeur: document.documentElement.scrollWidth - innerWidth,
        messages: m.scrollWidth - m.clientWidth,
      };
    });
    assert.deepEqual(mesures, { empiles: true, largeur: 0, messages: 0 });
    await capture(p.page, 'page-800x600-haut');
    // Each control scrolled into view and able to take a click (nothing over it).
    for (const id of commandes) await p.page.locator('#' + id).click({ trial: true });
    await p.page.locator('table.signaux input').last().click({ trial: true });
    await p.page.click('#lancer');
    await attendreFinLancer(p.page);
    await p.page.locator('#console').scrollIntoViewIfNeeded();
    await capture(p.page, 'page-800x600');
  });
});
