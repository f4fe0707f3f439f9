// outils.mjs — the browser tests' helpers: Debian's chromium, headless, driven by
// playwright-core (from the page's locked packages), on the page opened from file:// in a
// fresh profile; every request the page makes is noted (it must make none), and so is every
// error of its script. Screenshots are kept in build-web/captures/.
import { createRequire } from 'node:module';
import { mkdtempSync, mkdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import assert from 'node:assert/strict';

export const racine = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const requis = createRequire(join(racine, 'archi_machines', 'mac_accumulateur', 'web', 'package.json'));
const { chromium } = requis('playwright-core');

export const fichierPage = join(racine, 'build-web', 'tarvik.html');
export const adressePage = pathToFileURL(fichierPage).href;
export const dossierCaptures = join(racine, 'build-web', 'captures');
export const navigateur = process.env.TARVIK_CHROMIUM || '/usr/bin/chromium';

// How long a test waits for what the page is to show, at most.
export const delaiAttente = 60000;

// The page in a new browser with a new profile: {page, contexte, requetes, erreurs, fermer}.
// taille: the window's size; avantChargement: a script run in the page before its own;
// adresse: another page than build-web/tarvik.html (an exercise's).
export async function ouvrirPage({ taille = { width: 1024, height: 768 }, fragment = '', avantChargement = null, attendreModule = true, adresse = adressePage } = {}) {
  const profil = mkdtempSync(join(tmpdir(), 'tarvik_web_'));
  const contexte = await chromium.launchPersistentContext(profil, {
    executablePath: navigateur,
    headless: true,
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
    viewport: taille,
    acceptDownloads: true,
  });
  const page = contexte.pages()[0] ?? (await contexte.newPage());
  const requetes = [];
  const erreurs = [];
  contexte.on('request', (requete) => requetes.push(requete.url()));
  page.on('pageerror', (erreur) => erreurs.push(erreur.message));
  page.on('console', (message) => {
    if (message.type() === 'error') erreurs.push(message.text());
  });
  if (avantChargement) await page.addInitScript(avantChargement);
  await page.goto(adresse + fragment);
  // Generous enough for two busy cores: the page's own waits are on conditions, never on time.
  page.setDefaultTimeout(delaiAttente);
  if (attendreModule) await page.waitForSelector('body[data-module="pret"]');
  return {
    page,
    contexte,
    requetes,
    erreurs,
    // Closes the browser, after checking that the page asked nothing of any network and met
    // no error of its script.
    async fermer() {
      await contexte.close();
      rmSync(profil, { recursive: true, force: true });
      assert.deepEqual(
        requetes.filter((url) => url !== adresse && !url.startsWith(adresse + '#')),
        [],
        'the page makes no request',
      );
      assert.deepEqual(erreurs, [], 'no error in the page');
    },
  };
}

// The frame of every test: the page opened (ouvrirPage's options), the test's body run on it
// ({page, contexte, ...}), the browser closed and its requests and errors checked, whether
// the body passed or not.
export async function avecPage(options, corps) {
  const p = await ouvrirPage(options);
  try {
    await corps(p);
  } finally {
    await p.fermer();
  }
}

// The editor's text replaced by this one: all selected with the keyboard and deleted, then
// the text pasted (the paste event a browser sends with the clipboard's text).
export async function taperSource(page, texte) {
  await page.click('#editeur .cm-content');
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Delete');
  if (!texte) return;
  await page.evaluate((texte) => {
    const donnees = new DataTransfer();
    donnees.setData('text/plain', texte);
    document.querySelector('#editeur .cm-content').dispatchEvent(
      new ClipboardEvent('paste', { clipboardData: donnees, bubbles: true, cancelable: true }),
    );
  }, texte);
}

// A source typed with these options, assembled and loaded into the simulator as prog.bin.
export async function assemblerSource(page, source, options = '') {
  await taperSource(page, source);
  await page.fill('#options', options);
  await page.click('#assembler');
  await page.waitForFunction(() => document.getElementById('nom-programme').textContent === 'prog.bin');
}

export async function texteEditeur(page) {
  return page.evaluate(() => {
    const lignes = [...document.querySelectorAll('#editeur .cm-line')].map((l) => l.textContent);
    return lignes.join('\n');
  });
}

// Waits for Lancer to end (its button active again or the run ended).
export async function attendreFinLancer(page, delai = delaiAttente) {
  await page.waitForFunction(() => document.getElementById('arret').disabled, null, { timeout: delai, polling: 50 });
}

// Lancer, clicked, until the run stops (an end, a breakpoint).
export async function lancer(page) {
  await page.click('#lancer');
  await attendreFinLancer(page);
}

export async function registres(page) {
  return page.evaluate(() => {
    const r = {};
    for (const id of ['reg-a', 'reg-x', 'reg-pc', 'reg-pas', 'drap-n', 'drap-z', 'drap-v', 'drap-c'])
      r[id] = document.getElementById(id).value;
    return r;
  });
}

// The memory rows shown: ["$0000 01 00 ...", ...].
export async function memoireMontree(page) {
  return page.evaluate(() =>
    [...document.querySelectorAll('#memoire .rang')].map((rang) => [...rang.children].map((c) => c.textContent).join(' ')),
  );
}

// A file dropped on the page, as a file manager drops it.
export async function deposerFichier(page, nom, octets) {
  await page.evaluate(
    ({ nom, octets }) => {
      const transfert = new DataTransfer();
      transfert.items.add(new File([new Uint8Array(octets)], nom));
      for (const type of ['dragenter', 'dragover', 'drop'])
        window.dispatchEvent(new DragEvent(type, { dataTransfer: transfert, bubbles: true, cancelable: true }));
    },
    { nom, octets: [...octets] },
  );
}

export async function capture(page, nom) {
  mkdirSync(dossierCaptures, { recursive: true });
  await page.screenshot({ path: join(dossierCaptures, nom + '.png') });
}

// The commands of the examples' README ("Running them"), each with its words after
// "tarvik-simu" and the lines it prints.
export function commandesDuReadme() {
  const readme = readFileSync(join(racine, 'examples', 'README.md'), 'latin1');
  const debut = readme.indexOf('\n## Running them\n');
  const section = readme.slice(debut, readme.indexOf('\n## ', debut + 1));
  const commandes = [];
  let dansUnBloc = false;
  for (const ligne of section.split('\n')) {
    if (ligne.startsWith('```')) dansUnBloc = !dansUnBloc;
    else if (dansUnBloc && ligne.startsWith('$ tarvik-simu ')) commandes.push({ mots: ligne.slice(14).split(' '), sortie: '' });
    else if (dansUnBloc && commandes.length) commandes[commandes.length - 1].sortie += ligne + '\n';
  }
  return commandes;
}

// Tab pressed nombre times from the top of the page: the controls reached (their id, their
// editor's, their aria-label or tag), and those reached without their focus drawn.
export async function parcourirAvecTab(page, nombre) {
  const atteints = new Set();
  const sansContour = [];
  // From the top of the page, the editor left by Escape then Tab as its keys want it.
  await page.click('h1');
  for (let k = 0; k < nombre; ++k) {
    await page.keyboard.press('Tab');
    // The editors mark their focus at their next update.
    await page.evaluate(() => new Promise((fin) => requestAnimationFrame(() => requestAnimationFrame(fin))));
    const focus = await page.evaluate(() => {
      const e = document.activeElement;
      const style = getComputedStyle(e);
      const boite = e.closest('.cm-editor');
      const contour = boite ? getComputedStyle(boite).outlineStyle : style.outlineStyle;
      return { id: e.id || (boite ? boite.parentElement.id : e.getAttribute('aria-label') || e.className || e.tagName), contour };
    });
    atteints.add(focus.id);
    // Past the last control the focus leaves the page (its body).
    if (focus.contour === 'none' && focus.id !== 'BODY') sansContour.push(focus.id);
  }
  return { atteints, sansContour };
}
