// The README's Neovim configuration, as a student copies it into init.lua, run by Debian's
// Neovim headless on a faulty source with CONSTRUCTION first in PATH: the .acc file gets the
// file type tarvik, tarvik-lsp is started and attached to it, and the assembler's error comes
// back as a diagnostic on the line that tarvik itself names. Left out, and said so, when the
// build has no tarvik-lsp or there is no nvim.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const racine = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const construction = resolve(racine, process.env.TARVIK_CONSTRUCTION || 'build');
const nvim = spawnSync('nvim', ['--version']).status === 0;
const absent = !existsSync(join(construction, 'tarvik-lsp')) ? `pas de tarvik-lsp dans ${construction}`
  : (!nvim ? 'pas de nvim' : false);

// The Lua block that follows the marker in the README.
function configurationReadme() {
  const readme = readFileSync(join(racine, 'README.md'), 'utf8');
  const bloc = /<!-- neovim-lsp -->\n```lua\n([\s\S]*?)\n```/.exec(readme);
  assert.ok(bloc, 'bloc Lua de Neovim introuvable dans README.md');
  return bloc[1];
}

test('la configuration de Neovim du README montre l erreur de l assembleur', { skip: absent }, (t) => {
  const dossier = mkdtempSync(join(tmpdir(), 'tarvik-neovim-'));
  t.after(() => rmSync(dossier, { recursive: true, force: true }));
  writeFileSync(join(dossier, 'faute.acc'), '        LOAD 5\n        STORE $0110\n        LOAD @\nEND');
  // The line that the assembler names.
  const assemblage = spawnSync(join(construction, 'tarvik'), ['faute.acc'], { cwd: dossier, encoding: 'utf8', env: { ...process.env, DISPLAY: '' } });
  assert.equal(assemblage.status, 1, assemblage.stderr);
  const ligne = Number(/ligne (\d+)/.exec(assemblage.stderr)[1]);

  const resultat = join(dossier, 'resultat.json');
  writeFileSync(join(dossier, 'init.lua'), `${configurationReadme()}
vim.api.nvim_create_autocmd('VimEnter', { callback = function()
  vim.wait(20000, function() return #vim.diagnostic.get(0) > 0 end, 20)
  local clients = {}
  for _, client in pairs(vim.lsp.buf_get_clients(0)) do table.insert(clients, client.name) end
  local diagnostics = {}
  for _, d in ipairs(vim.diagnostic.get(0)) do
    table.insert(diagnostics, { ligne = d.lnum, gravite = d.severity, message = d.message })
  end
  vim.fn.writefile({ vim.fn.json_encode({ type = vim.bo.filetype, clients = clients, diagnostics = diagnostics }) }, '${resultat}')
  vim.cmd('qa!')
end })
`);
  const neovim = spawnSync('nvim', ['--headless', '--clean', '-u', 'init.lua', 'faute.acc'], {
    cwd: dossier, encoding: 'utf8', timeout: 60000,
    env: { ...process.env, PATH: `${construction}${delimiter}${process.env.PATH}`, DISPLAY: '' },
  });
  assert.equal(neovim.status, 0, `nvim : ${neovim.stderr}${neovim.error || ''}`);
  const vu = JSON.parse(readFileSync(resultat, 'utf8'));
  assert.equal(vu.type, 'tarvik');
  assert.deepEqual(vu.clients, ['tarvik']);
  const erreurs = vu.diagnostics.filter((d) => d.ligne === ligne - 1 && d.gravite === 1);
  assert.equal(erreurs.length, 1, JSON.stringify(vu.diagnostics));
  assert.match(erreurs[0].message, /instruction non reconnue : @/);
});
