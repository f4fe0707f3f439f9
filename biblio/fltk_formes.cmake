# fltk_formes.cmake — the imported target fltk_forms_ext: FLTK with its forms compatibility
# layer, as fltk-config describes it. Included by the project's build and by the installed
# package configuration of the library (biblioConfig.cmake), so that a program built on the
# installed library finds FLTK the same way the library itself was built.
if(NOT TARGET fltk_forms_ext)
  find_program(FLTK_CONFIG fltk-config)
  if(NOT FLTK_CONFIG)
    message(FATAL_ERROR "fltk-config introuvable : FLTK 1.3 et ses en-tetes de developpement sont requis")
  endif()
  execute_process(COMMAND ${FLTK_CONFIG} --use-forms --cxxflags
                  OUTPUT_VARIABLE _fltk_cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${FLTK_CONFIG} --use-forms --ldflags
                  OUTPUT_VARIABLE _fltk_ldflags OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(_fltk_cxxflags UNIX_COMMAND "${_fltk_cxxflags}")
  separate_arguments(_fltk_ldflags UNIX_COMMAND "${_fltk_ldflags}")
  # Imported, so that the installed library refers to it by name and each user makes it anew.
  add_library(fltk_forms_ext INTERFACE IMPORTED)
  set_target_properties(fltk_forms_ext PROPERTIES
    INTERFACE_COMPILE_OPTIONS "${_fltk_cxxflags}"
    INTERFACE_LINK_LIBRARIES "${_fltk_ldflags}")
  unset(_fltk_cxxflags)
  unset(_fltk_ldflags)
endif()
