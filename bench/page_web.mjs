// page_web.mjs — bench/web's measures in the browser (Debian's chromium, headless, as the
// page's tests drive it): in rounds, the counting loops run by Lancer in the page (from the
// click to the end line, timed by the page's clock) and by the simulator under node (the
// whole command, timed here), in an order that turns each round; then the time from the
// page's opening to its editor ready to type, and to its module ready, over new pages.
// Writes DOSSIER/page.json.
//
//   node page_web.mjs DOSSIER TOURS        DOSSIER holds prog.acc and prog.bin
import { spawnSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { ouvrirPage, assemblerSource, adressePage, racine } from '../tests/web/outils.mjs';

const [dossier, tours] = [process.argv[2], Number(process.argv[3] || 9)];
const limite = '200000000';
const simuNode = join(racine, 'build-web', 'tarvik-simu.js');

function lotNode() {
  const debut = performance.now();
  const r = spawnSync('node', [simuNode, '-p', limite, 'prog.bin'], { cwd: dossier, encoding: 'latin1' });
  const duree = performance.now() - debut;
  if (r.status !== 0) throw new Error('tarvik-simu.js : statut ' + r.status + ' ' + r.stderr);
  return { duree, fin: r.stdout.trim().split('\n').pop() };
}

const p = await ouvrirPage();
await assemblerSource(p.page, readFileSync(join(dossier, 'prog.acc'), 'latin1'), '-p ' + limite);

async function lancerPage() {
  const duree = await p.page.evaluate(async () => {
    document.getElementById('init').click();
    const debut = performance.now();
    document.getElementById('lancer').click();
    await new Promise((fin) => {
      const observateur = new MutationObserver(() => {
        if (document.getElementById('arret').disabled) {
          observateur.disconnect();
          fin();
        }
      });
      observateur.observe(document.getElementById('etat'), { childList: true, characterData: true, subtree: true });
    });
    return performance.now() - debut;
  });
  return { duree, fin: await p.page.textContent('#etat') };
}

// One run of each first, not counted: the engines' code optimised, the files in the cache.
await lancerPage();
lotNode();
const mesures = [];
for (let tour = 0; tour < tours; ++tour) {
  // Each takes the first place of a round as often as the other.
  let node;
  let page;
  if (tour % 2 === 0) {
    node = lotNode();
    page = await lancerPage();
  } else {
    page = await lancerPage();
    node = lotNode();
  }
  if (node.fin !== page.fin) throw new Error(`fins differentes : page '${page.fin}', node '${node.fin}'`);
  mesures.push({ node: node.duree, page: page.duree });
}
const fin = mesures.length ? (await p.page.textContent('#etat')) : '';
await p.fermer();

// Ready to type: new pages in one browser, the times the page notes from its opening.
const prets = [];
const q = await ouvrirPage();
for (let k = 0; k < 7; ++k) {
  const page = await q.contexte.newPage();
  await page.goto(adressePage);
  await page.waitForSelector('body[data-module="pret"]');
  prets.push(
    await page.evaluate(() => ({
      editeur: performance.getEntriesByName('tarvik-editeur')[0].startTime,
      module: performance.getEntriesByName('tarvik-module')[0].startTime,
    })),
  );
  await page.close();
}
await q.fermer();

writeFileSync(join(dossier, 'page.json'), JSON.stringify({ fin, mesures, prets }));
