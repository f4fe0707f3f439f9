" Sources of the accumulator machine assembler tarvik.
au BufRead,BufNewFile *.acc setfiletype tarvik
