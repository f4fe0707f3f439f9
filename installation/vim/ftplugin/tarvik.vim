" Sources of the accumulator machine assembler tarvik: the language allows nothing after
" END, not even a line end, and Vim adds one by default when it writes a file. Here the
" file is written without a final line end, whether it had one when read or not.
if exists("b:did_ftplugin")
  finish
endif
let b:did_ftplugin = 1

setlocal nofixendofline noendofline
let b:undo_ftplugin = "setlocal fixendofline< endofline<"
