// construire.mjs — makes the page, one HTML file with everything inside: the page's script
// and the editor's packages bundled, the WebAssembly module (its script, and its binary in
// base64), the shipped examples with the data the examples' README runs them with, the
// style, and a security policy that forbids the page any request. Fails when the page passes
// its size limits.
//
//   node construire.mjs MODULE.js MODULE.wasm EXAMPLES_FOLDER PAGE.html
import { createHash } from 'node:crypto';
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import * as esbuild from 'esbuild';

const ici = dirname(fileURLToPath(import.meta.url));
const [fichierModule, fichierWasm, dossierExemples, fichierPage] = process.argv.slice(2);
if (!fichierPage) {
  console.error('construire.mjs MODULE.js MODULE.wasm DOSSIER_EXEMPLES PAGE.html');
  process.exit(2);
}
// What a course site and a student's disk take: the page whole, and as a server sends it.
const tailleMax = 1500000;
const tailleGzipMax = 500000;

// The commands of the examples' README, section "Running them": for each machine file, the
// options of its first command without -t (the run with its data).
function optionsDesExemples(readme) {
  const debut = readme.indexOf('\n## Running them\n');
  if (debut < 0) throw new Error('examples/README.md : pas de section "Running them"');
  const section = readme.slice(debut, readme.indexOf('\n## ', debut + 1));
  const options = new Map();
  for (const ligne of section.split('\n')) {
    if (!ligne.startsWith('$ tarvik-simu ')) continue;
    const mots = ligne.slice('$ tarvik-simu '.length).split(' ');
    const fichier = mots.pop();
    if (mots.includes('-t') || options.has(fichier)) continue;
    options.set(fichier, mots.join(' ').replace(/'/g, ''));
  }
  return options;
}

function exemples() {
  const options = optionsDesExemples(readFileSync(join(dossierExemples, 'README.md'), 'latin1'));
  return readdirSync(dossierExemples)
    .filter((nom) => nom.endsWith('.acc'))
    .sort()
    .map((nom) => {
      const base = basename(nom, '.acc');
      if (!options.has(base + '.bin')) throw new Error(`examples/README.md : pas de commande pour ${base}.bin`);
      return { nom: base, source: readFileSync(join(dossierExemples, nom), 'latin1'), options: options.get(base + '.bin') };
    });
}

// The module, its binary and the examples, as modules of the bundle.
const modulesVirtuels = {
  name: 'tarvik',
  setup(construction) {
    construction.onResolve({ filter: /^tarvik:/ }, (args) => ({ path: args.path, namespace: 'tarvik' }));
    construction.onLoad({ filter: /.*/, namespace: 'tarvik' }, (args) => {
      if (args.path === 'tarvik:module') return { contents: readFileSync(fichierModule, 'utf8'), loader: 'js' };
      if (args.path === 'tarvik:wasm')
        return { contents: `export const wasmBase64 = ${JSON.stringify(readFileSync(fichierWasm).toString('base64'))};`, loader: 'js' };
      if (args.path === 'tarvik:exemples') return { contents: `export const exemples = ${JSON.stringify(exemples())};`, loader: 'js' };
      return null;
    });
  },
};

const paquet = await esbuild.build({
  entryPoints: [join(ici, 'page', 'page.js')],
  bundle: true,
  minify: true,
  format: 'iife',
  target: 'es2020',
  platform: 'browser',
  write: false,
  metafile: true,
  legalComments: 'none',
  plugins: [modulesVirtuels],
  logLevel: 'warning',
});
// Inside an HTML script element, "</script" would end it.
const script = paquet.outputFiles[0].text.replace(/<\/(script)/gi, '<\\/$1');
const style = (await esbuild.transform(readFileSync(join(ici, 'page', 'style.css'), 'utf8'), { loader: 'css', minify: true })).code;

// No request of any kind: no server, no other site, not even the page's own parts (the
// script is allowed by its hash, the WebAssembly compiled from the bytes inside it).
const empreinte = createHash('sha256').update(script, 'utf8').digest('base64');
const politique = [
  "default-src 'none'",
  `script-src 'sha256-${empreinte}' 'wasm-unsafe-eval'`,
  "style-src 'unsafe-inline'",
  'img-src data: blob:',
  "connect-src 'none'",
  "font-src 'none'",
  "media-src 'none'",
  "object-src 'none'",
  "frame-src 'none'",
  "worker-src 'none'",
  "manifest-src 'none'",
  "form-action 'none'",
  "base-uri 'none'",
].join('; ');

// The licences of the packages bundled into the page, kept with their code.
const paquets = new Map();
for (const entree of Object.keys(paquet.metafile.inputs)) {
  const trouve = /node_modules\/((?:@[^/]+\/)?[^/]+)\//.exec(entree);
  if (trouve) paquets.set(trouve[1], join(ici, 'node_modules', trouve[1]));
}
let licences = '';
for (const [nom, dossier] of [...paquets].sort()) {
  const version = JSON.parse(readFileSync(join(dossier, 'package.json'), 'utf8')).version;
  const fichier = readdirSync(dossier).find((f) => /^licen[cs]e/i.test(f));
  licences += `\n${nom} ${version}\n` + (fichier ? readFileSync(join(dossier, fichier), 'utf8') : '') ;
}

const modele = readFileSync(join(ici, 'page', 'index.html'), 'utf8');
const page =
  modele
    .replace('@POLITIQUE@', () => politique)
    .replace('@STYLE@', () => style)
    .replace('@SCRIPT@', () => script) +
  `<!--\nPaquets inclus dans cette page, avec leurs licences :\n${licences.replace(/--/g, '- -')}\n-->\n`;
writeFileSync(fichierPage, page);

const taille = Buffer.byteLength(page);
const tailleGzip = gzipSync(page, { level: 9 }).length;
console.log(`${fichierPage} : ${taille} octets (${tailleGzip} compresses par gzip) ; au plus ${tailleMax} (${tailleGzipMax})`);
if (taille > tailleMax || tailleGzip > tailleGzipMax) {
  console.error(`${fichierPage} depasse la taille permise`);
  process.exit(1);
}
