# nettoyage_binaires.cmake — run by CPack once the packages' files are staged, before it packs
# them: strips what Debian's packaging tools strip, with their options (the .comment and .note
# sections of the program and the module; debugging symbols, .comment and .note of the static
# archives, whose members then get fixed dates and owners).
file(GLOB_RECURSE archives "${CPACK_TEMPORARY_DIRECTORY}/*.a")
file(GLOB_RECURSE fichiers "${CPACK_TEMPORARY_DIRECTORY}/*")
set(objets ${fichiers})
list(FILTER objets INCLUDE REGEX "(/bin/[^/]+|\\.so)$")
foreach(objet IN LISTS objets)
  execute_process(COMMAND ${CPACK_TARVIK_STRIP} --remove-section=.comment --remove-section=.note ${objet}
                  RESULT_VARIABLE statut)
  if(statut)
    message(FATAL_ERROR "strip a echoue sur ${objet}")
  endif()
endforeach()
foreach(archive IN LISTS archives)
  execute_process(COMMAND ${CPACK_TARVIK_STRIP} --strip-debug --remove-section=.comment --remove-section=.note
                          --enable-deterministic-archives ${archive}
                  RESULT_VARIABLE statut)
  if(statut)
    message(FATAL_ERROR "strip a echoue sur ${archive}")
  endif()
endforeach()
