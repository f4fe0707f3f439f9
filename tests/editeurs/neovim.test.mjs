// The README's Neovim configuration, as a student copies it into init.lua, run by Debian's
// Neovim headless on a faulty source with CONSTRUCTION first in PATH: the .acc file gets the
// file type tarvik, tarvik-lsp is started and attached to it, and the assembler's error comes
// back as a diagnostic on the line that tarvik itself names. Its nvim-dap part, run by the same
// Neovim with a stand-in for the plugin's module (not packaged by Debian), which keeps what it
// is given: the adapter tarvik-dap, and launches of the open file with the simulator's
// options as a list. Left out, and said so, when the build has no tarvik-lsp or there is no
// nvim.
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
const sansNvim = nvim ? false : 'pas de nvim';
const absent = sansNvim || (existsSync(join(construction, 'tarvik-lsp')) ? false : `pas de tarvik-lsp dans ${construction}`);

// The Lua block that follows the marker in the README.
function configurationReadme(marque = 'neovim-lsp') {
  const readme = readFileSync(join(racine, 'README.md'), 'utf8');
  const bloc = new RegExp(`<!-- ${marque} -->\n\`\`\`lua\n([\\s\\S]*?)\n\`\`\``).exec(readme);
  assert.ok(bloc, `bloc Lua ${marque} introuvable dans README.md`);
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

test('la configuration de nvim-dap du README declare l adaptateur et ses lancements', { skip: sansNvim }, (t) => {
  const dossier = mkdtempSync(join(tmpdir(), 'tarvik-nvim-dap-'));
  t.after(() => rmSync(dossier, { recursive: true, force: true }));
  const resultat = join(dossier, 'resultat.json');
  writeFileSync(join(dossier, 'init.lua'), `package.preload['dap'] = function() return { adapters = {}, configurations = {} } end
${configurationReadme('nvim-dap')}
-- The options asked of the user: the answer proposed, taken as it is.
vim.fn.input = function(_, propose) return propose end
local configurations = {}
for _, c in ipairs(dap.configurations.tarvik) do
  table.insert(configurations, { type = c.type, request = c.request, program = c.program,
    args = type(c.args) == 'function' and c.args() or c.args })
end
vim.fn.writefile({ vim.fn.json_encode({ adaptateur = dap.adapters.tarvik, configurations = configurations }) }, '${resultat}')
vim.cmd('qa!')
`);
  const neovim = spawnSync('nvim', ['--headless', '--clean', '-u', 'init.lua'], { cwd: dossier, encoding: 'utf8', timeout: 60000 });
  assert.equal(neovim.status, 0, `nvim : ${neovim.stderr}${neovim.error || ''}`);
  const vu = JSON.parse(readFileSync(resultat, 'utf8'));
  assert.deepEqual(vu.adaptateur, { type: 'executable', command: 'tarvik-dap' });
  assert.deepEqual(vu.configurations.map((c) => [c.type, c.request, c.program]),
    [['tarvik', 'launch', '${file}'], ['tarvik', 'launch', '${file}']]);
  // The first launch's options: an empty list, which json_encode writes as {} or [].
  assert.equal(Object.keys(vu.configurations[0].args).length, 0);
  assert.deepEqual(vu.configurations[1].args, ['-s', '$0100:10,20', '-e', '1,2']);
});
