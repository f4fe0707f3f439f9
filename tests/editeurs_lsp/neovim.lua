-- neovim.lua — Neovim's own language client on tarvik-lsp: opens the source named by
-- TARVIK_SOURCE, waits for its diagnostics and writes them to TARVIK_SORTIE, one per line:
-- "LIGNE:COLONNE-FIN:GRAVITE:MESSAGE" (lines and columns from 0, the message's line ends as \n).
local client = vim.lsp.start_client({
  name = 'tarvik',
  cmd = { vim.env.TARVIK_LSP },
  root_dir = vim.fn.fnamemodify(vim.env.TARVIK_SOURCE, ':h'),
})
vim.cmd('edit ' .. vim.fn.fnameescape(vim.env.TARVIK_SOURCE))
vim.lsp.buf_attach_client(0, client)
local recus = vim.wait(20000, function()
  return #vim.diagnostic.get(0) > 0
end, 20)
local lignes = {}
if not recus then
  table.insert(lignes, 'aucun diagnostic recu')
end
for _, d in ipairs(vim.diagnostic.get(0)) do
  table.insert(lignes, string.format('%d:%d-%d:%d:%s', d.lnum, d.col, d.end_col, d.severity,
    (d.message:gsub('\n', '\\n'))))
end
vim.fn.writefile(lignes, vim.env.TARVIK_SORTIE)
vim.lsp.stop_client(client)
vim.wait(5000, function()
  return vim.lsp.get_client_by_id(client) == nil
end, 20)
vim.cmd('qall!')
