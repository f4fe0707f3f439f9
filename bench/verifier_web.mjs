// verifier_web.mjs — Verifier on the example class's exercise page (build-web/exercices/
// somme.html, made by outils/web), in Debian's chromium, headless: a submission of the
// class typed, then Verifier clicked TOURS times, each timed by the page's clock from the
// click to the next frame, its lines shown. Prints each time and the median; status 1 when
// the median passes 200 ms.
//
//   node bench/verifier_web.mjs [TOURS]
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { ouvrirPage, taperSource, racine } from '../tests/web/outils.mjs';

const tours = Number(process.argv[2] || 9);
const limiteMs = 200;
const adresse = pathToFileURL(join(racine, 'build-web', 'exercices', 'somme.html')).href;
const source = readFileSync(join(racine, 'examples', 'classe', 'rendus', 'Aline Moreau_100231_assignsubmission_file_', 'somme.acc'), 'latin1');

const p = await ouvrirPage({ adresse });
await p.page.waitForSelector('#exercice:not([hidden])');
await taperSource(p.page, source);
const durees = [];
for (let k = 0; k < tours; ++k) {
  durees.push(
    await p.page.evaluate(async () => {
      document.getElementById('verification').textContent = '';
      const debut = performance.now();
      document.getElementById('verifier').click();
      await new Promise((fin) => requestAnimationFrame(() => fin()));
      if (!document.getElementById('verification').textContent.startsWith('Cas visibles')) throw new Error('Verifier sans resultat');
      return performance.now() - debut;
    }),
  );
}
await p.fermer();
const triees = [...durees].sort((a, b) => a - b);
const mediane = triees[Math.floor(triees.length / 2)];
console.log(`Verifier (somme.html, ${tours} tours) : ${durees.map((d) => d.toFixed(1)).join(' ')} ms ; mediane ${mediane.toFixed(1)} ms (au plus ${limiteMs})`);
process.exit(mediane <= limiteMs ? 0 : 1);
