// The exercise's page (tarvik-note -w): its panel, Verifier's lines against the grader's
// retours for every submission of the example class, a case's data loaded into the
// simulator, Rendre, the link form with its refusals, a source the assembler refuses, a check
// stopped while the page stays live, and the panel's controls reached with Tab.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, readSync, openSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { avecPage, taperSource, texteEditeur, capture, racine, delaiAttente, parcourirAvecTab } from './outils.mjs';

const construction = process.env.TARVIK_CONSTRUCTION || join(racine, 'build');
const classe = join(racine, 'examples', 'classe');

// The example class's exercise made a page by the grader, in a folder of the test's own.
function pageDeLExercice() {
  const dossier = mkdtempSync(join(tmpdir(), 'tarvik_web_exercice_'));
  const r = spawnSync(join(construction, 'tarvik-note'), ['-w', join(classe, 'exercice.txt'), '-o', join(dossier, 'somme.html')], {
    env: { ...process.env, TARVIK_PAGE_WEB: join(racine, 'build-web', 'tarvik.html') },
    encoding: 'utf8',
  });
  assert.equal(r.status, 0, r.stderr);
  return pathToFileURL(join(dossier, 'somme.html')).href;
}

// The grader's retours for the class: for each student, each visible case's lines (CR LF
// taken off), by the case's heading.
function retoursDeLaClasse() {
  const dossier = mkdtempSync(join(tmpdir(), 'tarvik_web_notes_'));
  const rendus = readdirSync(join(classe, 'rendus')).map((nom) => join(classe, 'rendus', nom));
  const r = spawnSync(join(construction, 'tarvik-note'), [join(classe, 'exercice.txt'), ...rendus, '-o', dossier, '-j', '2']);
  assert.equal(r.status, 0, String(r.stderr));
  const retours = new Map();
  for (const nom of readdirSync(join(dossier, 'retours'))) {
    const lignes = readFileSync(join(dossier, 'retours', nom), 'utf8').split('\r\n');
    const cas = [];
    for (const ligne of lignes.slice(lignes.indexOf('') + 1)) {
      if (ligne.startsWith('Cas ')) cas.push([ligne]);
      else if (ligne) cas[cas.length - 1].push(ligne);
    }
    retours.set(nom.replace(/\.txt$/, ''), cas.filter((c) => !c[0].includes('(cache)')).map((c) => c.join('\n')));
  }
  return retours;
}

// The source of a submission's folder, as the page's editor shows it (ISO 8859-1).
function sourceDuRendu(dossier) {
  const fichier = readdirSync(dossier).find((nom) => nom.toLowerCase().endsWith('.acc'));
  return readFileSync(join(dossier, fichier), 'latin1');
}

async function verifier(page) {
  await page.evaluate(() => {
    document.getElementById('verification').textContent = '';
  });
  await page.keyboard.press('Control+Shift+Enter');
  await page.waitForFunction(() => {
    const texte = document.getElementById('verification').textContent;
    return texte !== '' && !texte.startsWith('Verification en cours');
  }, null, { timeout: delaiAttente });
  return page.evaluate(() => [...document.querySelectorAll('#cas-exercice .retour-cas')].map((e) => e.textContent));
}

test('the panel, and Verifier giving every submission of the class the grader\'s own lines', async () => {
  const adresse = pageDeLExercice();
  const retours = retoursDeLaClasse();
  await avecPage({ adresse }, async (p) => {
    await p.page.waitForSelector('#exercice:not([hidden])');
    assert.equal(await p.page.textContent('#titre-exercice'), 'Somme sans signe de cinq octets');
    assert.match(await p.page.textContent('#enonce'), /^Rangez a \$0110 \(poids faible\)/);
    assert.equal(await p.page.locator('#cas-exercice > li').count(), 6);
    assert.equal(await p.page.textContent('#caches-exercice'), '1 cas cache, 1 point, verifie a la correction');
    assert.equal(await p.page.textContent('#nom-source'), 'somme.acc');
    assert.ok(!(await p.page.content()).includes('tous a'), 'no hidden case in the page');
    let compares = 0;
    for (const nom of readdirSync(join(classe, 'rendus')).sort()) {
      const etudiant = nom.replace(/_\d+_assignsubmission_file_$/, '');
      // A folder without a source (somme.txt) is the grader's alone to refuse.
      if (!readdirSync(join(classe, 'rendus', nom)).some((f) => f.toLowerCase().endsWith('.acc'))) continue;
      await taperSource(p.page, sourceDuRendu(join(classe, 'rendus', nom)));
      assert.deepEqual(await verifier(p.page), retours.get(etudiant), etudiant);
      ++compares;
    }
    assert.equal(compares, retours.size - 1);
    // For the README: a submission that fails one case, that case in view.
    await taperSource(p.page, sourceDuRendu(join(classe, 'rendus', 'Inès Haddad_100270_assignsubmission_file_')));
    await verifier(p.page);
    await p.page.locator('#cas-exercice > li:nth-child(3)').scrollIntoViewIfNeeded();
    await capture(p.page, 'exercice');
  });
});

test('a case loads its data into the simulator; Rendre saves the exercise\'s file, END last', async () => {
  const adresse = pageDeLExercice();
  await avecPage({ adresse }, async (p) => {
    await p.page.waitForSelector('#exercice:not([hidden])');
    await p.page.click('#cas-exercice > li:nth-child(3) .nom-cas');
    assert.equal(await p.page.inputValue('#options'), '-s $0100:$80,$90,$A0,$B0,$C0');
    await taperSource(p.page, 'fin:\n        B fin:\nEND\n\n');
    const [telechargement] = await Promise.all([p.page.waitForEvent('download'), p.page.click('#rendre')]);
    assert.equal(telechargement.suggestedFilename(), 'somme.acc');
    const chemin = await telechargement.path();
    const octets = Buffer.alloc(64);
    const lus = readSync(openSync(chemin, 'r'), octets, 0, 64, 0);
    assert.equal(octets.subarray(0, lus).toString('latin1'), 'fin:\n        B fin:\nEND');
  });
});

test('each exercise keeps its own source in the browser, its start the first time', async () => {
  const premier = 'titre Un\nfichier un.acc\ndepart\n; depart du premier\nfin_depart\ncas "a" 1\n  fin arret\n';
  const second = 'titre Deux\ncas "a" 1\n  fin arret\n';
  const lien = (texte) => '#exercice=' + Buffer.from(texte, 'utf8').toString('base64url');
  await avecPage({ fragment: lien(premier) }, async (p) => {
    await p.page.waitForSelector('#exercice:not([hidden])');
    assert.equal(await texteEditeur(p.page), '; depart du premier\n');
    assert.equal(await p.page.textContent('#nom-source'), 'un.acc');
    await taperSource(p.page, '; le premier, change');
    await p.page.waitForFunction(() => Object.keys(localStorage).some((cle) => cle.startsWith('tarvik.exercice.') &&
      localStorage.getItem(cle) === '; le premier, change'));
    // The second exercise, in the same browser: its own (empty) source, the first's kept.
    await p.page.evaluate((fragment) => { window.location.hash = fragment; }, lien(second));
    await p.page.waitForFunction(() => document.getElementById('titre-exercice').textContent === 'Deux');
    await taperSource(p.page, '; le second');
    await p.page.evaluate((fragment) => { window.location.hash = fragment; }, lien(premier));
    await p.page.waitForFunction(() => document.getElementById('titre-exercice').textContent === 'Un');
    assert.equal(await texteEditeur(p.page), '; le premier, change');
  });
});

test('the link form: an exercise opened, hidden cases and malformed links refused, the editor kept', async () => {
  const sansCache = 'titre Un cas\nenonce Arretez-vous.\ncas "arret" 1\n  fin arret\n';
  const lien = (texte) => '#exercice=' + Buffer.from(texte, 'utf8').toString('base64url');
  await avecPage({ fragment: lien(sansCache) }, async (p) => {
    await p.page.waitForSelector('#exercice:not([hidden])');
    assert.equal(await p.page.textContent('#titre-exercice'), 'Un cas');
    await taperSource(p.page, 'fin:\n        B fin:\nEND');
    assert.deepEqual(await verifier(p.page), ['Cas 1 "arret" : reussi, 1 / 1']);
    assert.equal(await p.page.textContent('#verification'), 'Cas visibles : 1 / 1');
  });
  for (const [fragment, attendu] of [
    [lien(sansCache + 'cas "secret" 2\n  sortie 1\n  cache\n'), 'lien d\'exercice refuse : il a des cas caches'],
    ['#exercice=%%%', 'lien d\'exercice mal forme : pas du base64url'],
    [lien('titre T\n'), 'lien d\'exercice refuse : ligne 1 : aucun cas'],
  ]) {
    await avecPage({ fragment }, async (p) => {
      await p.page.waitForFunction(() => document.getElementById('messages').textContent.includes('inchangee'));
      const message = await p.page.textContent('#messages');
      assert.ok(message.startsWith(attendu), message);
      assert.equal(await p.page.isHidden('#exercice'), true, fragment);
      assert.equal(await texteEditeur(p.page), '');
    });
  }
});

test('Verifier: a source the assembler refuses marked as Assembler marks it, no case run', async () => {
  const exercice = 'titre T\ncas "a" 1\n  fin arret\ncas "b" 2\n  sortie 1\n';
  const source = '        LOAD $0100\nfin\n        B fin:\nEND';
  await avecPage({ fragment: '#exercice=' + Buffer.from(exercice).toString('base64url') }, async (p) => {
    await p.page.waitForSelector('#exercice:not([hidden])');
    await taperSource(p.page, source);
    const lignes = await verifier(p.page);
    const refus = 'ne s\'assemble pas : ERREUR de syntaxe en ligne 2 : tentative de decodage de la chaine debutant par "f" ' +
      'peut-etre est-ce une etiquette ne finissant pas par ":" ?';
    assert.equal(await p.page.textContent('#verification'), `Rendu : ${refus}\nCas visibles : 0 / 3`);
    // The reason is said once, above the cases, as in the feedback file.
    assert.deepEqual(lignes, ['Cas 1 "a" : echoue, 0 / 1', 'Cas 2 "b" : echoue, 0 / 2']);
    // The assembler's own message at its line, as Assembler shows it.
    await p.page.waitForSelector('#editeur .ligne-erreur');
    const marquee = await p.page.evaluate(() =>
      [...document.querySelectorAll('#editeur .cm-line')].findIndex((l) => l.classList.contains('ligne-erreur')) + 1);
    assert.equal(marquee, 2);
    assert.match(await p.page.textContent('#messages'), /ERREUR de syntaxe en ligne 2/);
  });
});

test('Verifier on a program without end: the page stays live, Arret and Escape stop the check', async () => {
  // A step limit a check would take minutes to reach.
  const exercice = 'titre T\ncas "long" 1\n  pas 4000000000\n  fin arret\n';
  await avecPage({ fragment: '#exercice=' + Buffer.from(exercice).toString('base64url') }, async (p) => {
    await p.page.waitForSelector('#exercice:not([hidden])');
    await taperSource(p.page, 'boucle:\n        NOP\n        B boucle:\nEND');
    const enCours = () => p.page.waitForFunction(() =>
      document.getElementById('verification').textContent.startsWith('Verification en cours : cas 1 / 1'), null, { timeout: delaiAttente });
    for (const arreter of [() => p.page.click('#arret'), () => p.page.keyboard.press('Escape')]) {
      await p.page.click('#verifier');
      await enCours();
      // The page answers between two slices: the editor takes a key.
      assert.equal(await p.page.isEnabled('#arret'), true);
      await p.page.click('#editeur .cm-content');
      await p.page.keyboard.press('End');
      await arreter();
      await p.page.waitForFunction(() => document.getElementById('verification').textContent ===
        'Verification arretee : 0 cas sur 1 faits, pas de total', null, { timeout: delaiAttente });
      assert.equal(await p.page.isDisabled('#arret'), true);
      assert.equal(await p.page.textContent('#cas-exercice .retour-cas'), '');
    }
  });
});

test('the exercise\'s controls are reached with Tab, their focus drawn; a long title kept whole as a tooltip', async () => {
  const titre = 'Un titre tres long '.repeat(8).trim();
  const exercice = `titre ${titre}\ncas "a" 1\n  fin arret\ncas "b" 1\n  sortie 1\n`;
  await avecPage({ fragment: '#exercice=' + Buffer.from(exercice).toString('base64url') }, async (p) => {
    await p.page.waitForSelector('#exercice:not([hidden])');
    assert.equal(await p.page.getAttribute('#titre-exercice', 'title'), titre);
    const { atteints, sansContour } = await parcourirAvecTab(p.page, 40);
    for (const id of ['verifier', 'rendre', 'nom-cas']) assert.ok(atteints.has(id), `${id} reached with Tab (reached: ${[...atteints].join(', ')})`);
    assert.deepEqual(sansContour, [], 'the focus is drawn');
  });
});
