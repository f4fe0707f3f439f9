// The page's simulator, in the browser, on the window's session: each example run to what
// the examples' README prints, Pas then Retour back to the start, a breakpoint stopping
// Lancer, Arret during a run without end, the lamps of $FF00 and the switches of $FF01 read
// by compteur, a machine file dropped on the page or refused, the options read as
// tarvik-simu reads them (an option without its value said so), the trace downloaded, memory
// at an address or a label; Retour taking back its output and the console's count of older
// writes as tarvik-simu prints the run, the memory view following memory's writes, the byte
// the switches give and the last one read.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import {
  avecPage,
  taperSource,
  assemblerSource,
  lancer,
  attendreFinLancer,
  registres,
  memoireMontree,
  deposerFichier,
  commandesDuReadme,
  racine,
  capture,
} from './outils.mjs';

async function choisirExemple(page, nom) {
  await page.selectOption('#exemples', nom);
  await page.waitForFunction((nom) => document.getElementById('nom-programme').textContent === nom + '.bin', nom);
}

// The memory shown from an address typed in the view's field.
async function memoireA(page, adresse) {
  await page.fill('#adresse', adresse);
  await page.press('#adresse', 'Enter');
  return memoireMontree(page);
}

async function etat(page) {
  return page.textContent('#etat');
}

// Lines of the program view, and the index of the one on the current band.
async function lignesProgramme(page) {
  return page.evaluate(() => {
    const lignes = [...document.querySelectorAll('#programme .cm-line')];
    return { textes: lignes.map((l) => l.textContent), courante: lignes.findIndex((l) => l.classList.contains('ligne-courante')) };
  });
}

// A click in the breakpoints' margin beside the program line that holds this text.
async function basculerPointArret(page, texte) {
  const { textes } = await lignesProgramme(page);
  const index = textes.findIndex((t) => t.includes(texte));
  assert.ok(index >= 0, texte);
  await page.locator('#programme .cm-line').nth(index).scrollIntoViewIfNeeded();
  const boite = await page.locator('#programme .cm-line').nth(index).boundingBox();
  const marge = await page.locator('#programme .marge-points').boundingBox();
  await page.mouse.click(marge.x + marge.width / 2, boite.y + boite.height / 2);
  return index;
}

test('each example runs to what the README prints', async () => {
  await avecPage({}, async (p) => {
    const commandes = commandesDuReadme().filter((c) => !c.mots.includes('-t'));
    assert.ok(commandes.length >= 5);
    for (const commande of commandes) {
      const nom = commande.mots[commande.mots.length - 1].replace(/\.bin$/, '');
      await choisirExemple(p.page, nom);
      assert.equal(await p.page.inputValue('#options'), commande.mots.slice(0, -1).join(' ').replace(/'/g, ''));
      await lancer(p.page);
      assert.equal(await p.page.textContent('#console'), commande.sortie, nom);
      if (nom === 'compteur') await capture(p.page, 'compteur-fin');
    }
  });
});

test('Pas then Retour come back to the start, and Retour at the start says so', async () => {
  await avecPage({}, async (p) => {
    await choisirExemple(p.page, 'produit');
    // The program's bytes and its data (-s $0080:6,7), wherever the view has gone.
    const memoire = async () => [...(await memoireA(p.page, '$0000')), ...(await memoireA(p.page, '$0080'))];
    const depart = { registres: await registres(p.page), memoire: await memoire(), lampes: await p.page.textContent('#octet-sortie') };
    // The keys act outside the editor and the fields: here after a click on Pas.
    await p.page.click('#pas');
    for (let k = 1; k < 12; ++k) await p.page.keyboard.press('p');
    assert.equal((await registres(p.page))['reg-pas'], '12');
    assert.match(await etat(p.page), /^pas 12 : \$[0-9A-F]{4}  /);
    assert.notDeepEqual(await memoire(), depart.memoire, 'the steps wrote memory');
    for (let k = 0; k < 11; ++k) await p.page.click('#retour');
    assert.match(await etat(p.page), /^pas 2 defait : \$0002  STORE \$0082$/);
    await p.page.keyboard.press('r');
    assert.deepEqual(await registres(p.page), depart.registres);
    assert.equal(await p.page.textContent('#octet-sortie'), depart.lampes);
    await p.page.keyboard.press('r');
    assert.equal(await etat(p.page), 'debut du programme : aucun pas a defaire');
    assert.deepEqual(await memoire(), depart.memoire);
    await p.page.click('#pas');
    // Init after steps: the start again, and the console emptied.
    await p.page.keyboard.press('l');
    await attendreFinLancer(p.page);
    await p.page.keyboard.press('i');
    assert.equal(await etat(p.page), 'machine remise a son depart');
    assert.deepEqual(await registres(p.page), depart.registres);
    assert.equal(await p.page.textContent('#console'), '');
  });
});

test('a breakpoint set by a click in the margin stops Lancer on its line', async () => {
  await avecPage({}, async (p) => {
    await choisirExemple(p.page, 'compteur');
    const index = await basculerPointArret(p.page, 'STORE $FF00');
    assert.match(await etat(p.page), /^point d'arret pose en \$[0-9A-F]{4}$/);
    const adresse = /\$[0-9A-F]{4}/.exec(await etat(p.page))[0];
    assert.equal(await p.page.locator('#programme .point-arret').count(), 1);
    await lancer(p.page);
    assert.equal(await etat(p.page), 'point d\'arret a ' + adresse);
    assert.equal((await lignesProgramme(p.page)).courante, index);
    assert.equal((await registres(p.page))['reg-pc'], adresse);
    // Lancer leaves it, and meets it again one turn later (-e 1,2,...: count 1, then 3).
    await lancer(p.page);
    assert.equal(await etat(p.page), 'point d\'arret a ' + adresse);
    assert.equal(await p.page.textContent('#octet-sortie'), '$01 (1)');
    // Removed, Lancer runs to the end.
    await basculerPointArret(p.page, 'STORE $FF00');
    assert.match(await etat(p.page), /^point d'arret retire de /);
    await lancer(p.page);
    assert.match(await etat(p.page), /^arret a \$0019 apres 62 pas/);
    // A line without an instruction takes no breakpoint.
    await basculerPointArret(p.page, '/* compteur sur les lampes');
    assert.equal(await etat(p.page), 'pas d\'instruction sur cette ligne : pas de point d\'arret');
  });
});

test('Arret stops a run that never ends, at once, and the page answers meanwhile', async () => {
  await avecPage({}, async (p) => {
    await assemblerSource(p.page, 'boucle:\n        ADDI 1\n        STORE $FF00\n        B boucle:\nEND', '-p 4294967295');
    await p.page.click('#lancer');
    await p.page.waitForTimeout(1500);
    assert.equal(await etat(p.page), 'execution en cours : Arret (Echap) l\'arrete');
    // The page draws and answers while it runs: the step count moves.
    const avant = Number((await registres(p.page))['reg-pas']);
    await p.page.waitForTimeout(300);
    assert.ok(Number((await registres(p.page))['reg-pas']) > avant);
    await capture(p.page, 'en-marche');
    const debut = Date.now();
    await p.page.keyboard.press('Escape');
    await p.page.waitForFunction(() => /^execution arretee a \$[0-9A-F]{4} apres \d+ pas$/.test(document.getElementById('etat').textContent));
    const delai = Date.now() - debut;
    // At once: within a few slices of 40 ms, with room for two busy cores.
    assert.ok(delai < 5000, `Arret took ${delai} ms`);
    const pas = Number(/apres (\d+) pas/.exec(await etat(p.page))[1]);
    assert.ok(pas > 100000, `${pas} steps`);
    assert.equal((await registres(p.page))['reg-pas'], String(pas));
    // The writes to $FF00 of so many steps: the last ones in the console, the others counted.
    const console_ = await p.page.textContent('#console');
    assert.match(console_, /^\(\d+ sorties plus anciennes non montrees\)\n/);
    assert.match(console_, /(sortie \$[0-9A-F]{2} \(\d+\)\n)+$/);
    // Stopped, it goes on from there.
    await p.page.click('#pas');
    assert.equal((await registres(p.page))['reg-pas'], String(pas + 1));
  });
});

// compteur loaded to read the switches, not the README's -e values.
async function compteurAuxInterrupteurs(page) {
  await choisirExemple(page, 'compteur');
  await page.fill('#options', '');
  await page.press('#options', 'Enter');
  await page.waitForFunction(() => /^options appliquees/.test(document.getElementById('etat').textContent));
}

test('the lamps show $FF00 and compteur reads the switches of $FF01: held, pulse, none', async () => {
  await avecPage({}, async (p) => {
    await compteurAuxInterrupteurs(p.page);
    await basculerPointArret(p.page, 'B tour:');
    const signal = (bit) => p.page.locator('table.signaux tr').nth(1).locator('input').nth(bit);
    const maintenu = (bit) => p.page.locator('table.signaux tr').nth(2).locator('input').nth(bit);
    const lampes = () => p.page.evaluate(() => [...document.querySelectorAll('#lampes .lampe')].map((l) => (l.classList.contains('allumee') ? 1 : 0)).join(''));
    // Bit 0 held: a step of 1 at each read.
    await signal(0).check();
    await maintenu(0).check();
    await lancer(p.page);
    assert.equal(await p.page.textContent('#octet-sortie'), '$01 (1)');
    assert.equal(await lampes(), '10000000');
    await lancer(p.page);
    assert.equal(await lampes(), '01000000', '$02: bit 1');
    // Bit 2 as a pulse: read once (4 more), then cleared.
    await maintenu(0).uncheck();
    await signal(0).uncheck();
    await signal(2).check();
    await lancer(p.page);
    assert.equal(await p.page.textContent('#octet-sortie'), '$06 (6)');
    assert.equal(await lampes(), '01100000');
    assert.equal(await signal(2).isChecked(), false, 'the pulse read is cleared');
    await capture(p.page, 'lampes');
    // Nothing set: a step of 0 stops the counter.
    await lancer(p.page);
    assert.match(await etat(p.page), /^arret a \$0019 apres \d+ pas : A=\$00 /);
    assert.equal(await lampes(), '01100000', 'the lamps keep the last value written');
  });
});

test('a machine file dropped on the page runs; a refused one leaves everything as it was', async () => {
  await avecPage({}, async (p) => {
    await taperSource(p.page, '        NOP\nEND');
    await deposerFichier(p.page, 'rebours.bin', readFileSync(join(racine, 'examples', 'rebours.bin')));
    await p.page.waitForFunction(() => document.getElementById('nom-programme').textContent === 'rebours.bin');
    assert.equal(await p.page.textContent('#origine'), '(desassemblage : prog.acc ne donne pas ce fichier machine)');
    assert.match((await lignesProgramme(p.page)).textes[0], /^\$0100  /);
    await lancer(p.page);
    const rebours = commandesDuReadme().find((c) => c.mots.join(' ') === 'rebours.bin');
    assert.equal(await p.page.textContent('#console'), rebours.sortie);

    await deposerFichier(p.page, 'court.bin', Buffer.from([0x00, 0x09, 0x00, 0x00, 0x7c]));
    await p.page.waitForFunction(() => /court\.bin/.test(document.getElementById('messages').textContent));
    assert.equal(
      await p.page.textContent('#messages'),
      'court.bin : longueur 9 dans l\'en-tete pour un fichier de 5 octets ; le simulateur garde son programme',
    );
    assert.equal(await p.page.textContent('#nom-programme'), 'rebours.bin');
    assert.equal(await p.page.textContent('#console'), rebours.sortie);
  });
});

test('the options are read as tarvik-simu reads them', async () => {
  await avecPage({}, async (p) => {
    await choisirExemple(p.page, 'somme');
    const cas = [
      ['-s $0100:1,,2', 'Options : -s : valeur invalide : "" (de 0 a 255, ou de $00 a $FF)'],
      ['-e 256', 'Options : -e : valeur d\'entree invalide : "256" (de 0 a 255, ou de $00 a $FF)'],
      ['-p $10', 'Options : -p : limite de pas invalide : $10 (en decimal, de 1 a 4294967295)'],
      ['-s $FFFF:1,2', 'Options : -s : 2 valeurs depuis $FFFF depassent $FFFF'],
      ['-t', 'Options : option non prise par la page : -t (-s, -e, -m et -p seulement)'],
    ];
    for (const [options, message] of cas) {
      await p.page.fill('#options', options);
      await p.page.press('#options', 'Enter');
      assert.equal(await etat(p.page), message, options);
    }
    // A limit and data that hold: the run ends at the limit, as the command line ends it.
    await p.page.fill('#options', "-p 10 -s '$0100:1,2,3' -m $0100:4");
    await p.page.press('#options', 'Enter');
    await lancer(p.page);
    const simu = spawnSync(join(racine, 'build-web', 'tarvik-simu'), ['-p', '10', '-s', '$0100:1,2,3', '-m', '$0100:4', 'somme.bin'], {
      cwd: join(racine, 'examples'),
      encoding: 'latin1',
    });
    assert.equal(simu.status, 3);
    assert.equal(await p.page.textContent('#console'), simu.stderr + simu.stdout);
  });
});

test('the trace of the last steps is downloaded as the window exports it; memory at an address or a label', async () => {
  await avecPage({}, async (p) => {
    await choisirExemple(p.page, 'somme');
    await lancer(p.page);
    const [fichier] = await Promise.all([p.page.waitForEvent('download'), p.page.click('#trace')]);
    assert.equal(fichier.suggestedFilename(), 'trace_somme.txt');
    const texte = readFileSync(await fichier.path(), 'latin1');
    assert.ok(texte.startsWith('-'.repeat(55) + '\r\nTrace de somme.bin : pas 1 a 45\r\n'));
    assert.ok(texte.endsWith('\r\n45# $0019# 7A 00 00# B 0# A=$05 X=$0005 N=0 Z=1 V=0 C=0# \r\n'));
    assert.equal(texte.split('\r\n').filter((l) => /^\d+# \$/.test(l)).length, 45);

    await p.page.fill('#adresse', '$0110');
    await p.page.press('#adresse', 'Enter');
    assert.equal(await etat(p.page), 'memoire a partir de $0110');
    const rangs = await memoireMontree(p.page);
    assert.ok(rangs[0].startsWith('$0110 96 00'));
    assert.equal(await p.page.getAttribute('#memoire .rang .octet', 'class'), 'octet modifie');
    await p.page.fill('#adresse', 'boucle:');
    await p.page.press('#adresse', 'Enter');
    assert.equal(await etat(p.page), 'memoire a partir de $0007');
    await p.page.fill('#adresse', 'ailleurs');
    await p.page.press('#adresse', 'Enter');
    assert.equal(await etat(p.page), 'adresse non comprise : "ailleurs" ($hhhh, un nombre decimal ou une etiquette)');
    // The byte the last step wrote, marked.
    await p.page.click('#init');
    for (let k = 0; k < 4; ++k) await p.page.click('#pas');
    assert.equal(await p.page.locator('#memoire .octet.ecrit').count(), 1);
    assert.equal(await p.page.getAttribute('#memoire .octet.ecrit', 'title'), '$0110 = 0');
  });
});

test('a speed chosen slows Lancer down', async () => {
  await avecPage({}, async (p) => {
    await assemblerSource(p.page, 'boucle:\n        NOP\n        B boucle:\nEND');
    await p.page.selectOption('#vitesse', '10');
    await p.page.click('#lancer');
    await p.page.waitForTimeout(1500);
    await p.page.click('#arret');
    const pas = Number((await registres(p.page))['reg-pas']);
    assert.ok(pas >= 1 && pas <= 40, `${pas} steps in 1.5 s at 10 a second`);
  });
});

// What tarvik-simu (run by node) prints for a source and options: {statut, sortie, erreurs}.
function tarvikSimu(source, options = []) {
  const dossier = mkdtempSync(join(tmpdir(), 'tarvik_web_simu_'));
  writeFileSync(join(dossier, 'prog.acc'), source, 'latin1');
  assert.equal(spawnSync(join(racine, 'build-web', 'tarvik'), ['prog.acc'], { cwd: dossier }).status, 0);
  const r = spawnSync(join(racine, 'build-web', 'tarvik-simu'), [...options, 'prog.bin'], { cwd: dossier, encoding: 'latin1', maxBuffer: 1 << 30 });
  return { statut: r.status, sortie: r.stdout, erreurs: r.stderr };
}

// What the student meets, at a laptop's size and below 1000 px.
const tailles = [
  { width: 1366, height: 625 },
  { width: 800, height: 600 },
];

for (const taille of [{ width: 1024, height: 768 }, ...tailles]) test(`Retour takes back the output of the steps it undoes: the run done again prints as tarvik-simu (${taille.width}x${taille.height})`, async () => {
  // Step 4 writes the port.
  const source = '        LOADI 0\n        NOP\n        NOP\n        STORE $FF00\n        NOP\nfin:\n        B fin:\nEND';
  await avecPage({ taille }, async (p) => {
    await assemblerSource(p.page, source);
    for (let k = 0; k < 5; ++k) await p.page.click('#pas');
    assert.equal(await p.page.textContent('#console'), 'sortie $00 (0)\n');
    await p.page.click('#retour');
    await p.page.click('#retour');
    assert.equal(await p.page.textContent('#console'), '', 'the write of step 4 undone');
    await lancer(p.page);
    assert.equal(await p.page.textContent('#console'), tarvikSimu(source).sortie);
    // Undoing the last step takes back the end's lines too.
    await p.page.click('#retour');
    assert.equal(await p.page.textContent('#console'), 'sortie $00 (0)\n');
  });
});

test('the console\'s count of older writes comes first, and with the lines adds up to what tarvik-simu prints', async () => {
  // 400000 writes over more than one of Lancer's slices.
  const source = '        LOADI 16\n        STORE $0201\nhaut:\n        LOADI 100\n        STORE $0200\nmilieu:\n' +
    '        LOADI 250\ntour:\n        STORE $FF00\n        SUBI 1\n        BNE tour:\n        LOAD $0200\n        SUBI 1\n' +
    '        STORE $0200\n        BNE milieu:\n        LOAD $0201\n        SUBI 1\n        STORE $0201\n        BNE haut:\n' +
    'fin:\n        B fin:\nEND';
  await avecPage({}, async (p) => {
    await assemblerSource(p.page, source);
    await lancer(p.page);
    const lignes = tarvikSimu(source).sortie.split('\n');
    assert.equal(lignes.length, 400000 + 2);
    const console_ = await p.page.textContent('#console');
    const note = /^\((\d+) sorties plus anciennes non montrees\)\n/.exec(console_);
    assert.ok(note, console_.slice(0, 200));
    const cachees = Number(note[1]);
    assert.equal(console_, note[0] + lignes.slice(cachees).join('\n'));
    assert.ok(console_.split('\n').length > 1000, 'the last writes shown');
  });
});

test('an option without its value says so, as tarvik-simu does', async () => {
  await avecPage({}, async (p) => {
    await choisirExemple(p.page, 'somme');
    for (const options of ['-p', '-s $0100:1 -m']) {
      await p.page.fill('#options', options);
      await p.page.press('#options', 'Enter');
      const option = options.split(' ').pop();
      const simu = spawnSync(join(racine, 'build-web', 'tarvik-simu'), options.split(' '), { encoding: 'latin1' });
      assert.ok(simu.stderr.includes('valeur manquante apres ' + option), simu.stderr);
      assert.equal(await etat(p.page), 'Options : valeur manquante apres ' + option);
    }
  });
});

for (const taille of tailles) test(`"suivre les ecritures" follows memory's writes, not the port's (${taille.width}x${taille.height})`, async () => {
  await avecPage({ taille }, async (p) => {
    await assemblerSource(p.page, '        LOADI 5\n        STORE $0300\n        STORE $FF00\n        STORE $FF00\nfin:\n        B fin:\nEND');
    await p.page.click('#pas');
    await p.page.click('#pas');
    assert.ok((await memoireMontree(p.page))[0].startsWith('$0300 05'));
    await p.page.click('#pas');
    await p.page.click('#pas');
    assert.ok((await memoireMontree(p.page))[0].startsWith('$0300 05'), 'the data stays in view');
    assert.equal(await p.page.textContent('#octet-sortie'), '$05 (5)', 'the lamps show the port');
  });
});

for (const taille of tailles) test(`the byte beside the switches is what they give now; the last byte read is labelled so (${taille.width}x${taille.height})`, async () => {
  await avecPage({ taille }, async (p) => {
    await compteurAuxInterrupteurs(p.page);
    const signal = (bit) => p.page.locator('table.signaux tr').nth(1).locator('input').nth(bit);
    assert.equal(await p.page.textContent('#octet-lu'), 'aucun');
    await signal(0).check();
    await signal(2).check();
    assert.equal(await p.page.textContent('#octet-entree'), '$05', 'at once, before any step');
    // LOADI, STORE, then LOAD $FF01: the pulses read, and cleared.
    for (let k = 0; k < 3; ++k) await p.page.click('#pas');
    assert.equal(await p.page.textContent('#octet-lu'), '$05');
    assert.equal(await p.page.textContent('#octet-entree'), '$00');
    assert.ok((await p.page.textContent('#bas')).includes('dernier lu'));
  });
});
