# The translated catalogs: po/<lang>.po compiled by msgfmt into .mo files,
# which the Linux and Windows programs carry as byte arrays (built_in_catalogs.cpp)
# and the Linux package installs in the standard place as well.
find_program(MSGFMT_EXECUTABLE msgfmt REQUIRED)
set(RULEHORROR_CATALOG_LANGS zh_TW en)
set(RULEHORROR_MO_FILES)
foreach(lang ${RULEHORROR_CATALOG_LANGS})
  set(mo ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES/rulehorror.mo)
  add_custom_command(OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES
    COMMAND ${MSGFMT_EXECUTABLE} --check -o ${mo} ${CMAKE_SOURCE_DIR}/po/${lang}.po
    DEPENDS ${CMAKE_SOURCE_DIR}/po/${lang}.po
    COMMENT "Compiling the ${lang} catalog")
  list(APPEND RULEHORROR_MO_FILES ${mo})
endforeach()
add_custom_target(rulehorror_catalogs DEPENDS ${RULEHORROR_MO_FILES})

if(NOT EMSCRIPTEN)
  set(built_in ${CMAKE_BINARY_DIR}/generated/built_in_catalogs.cpp)
  add_custom_command(OUTPUT ${built_in}
    COMMAND ${CMAKE_COMMAND} -DOUT=${built_in}
      -DTW=${CMAKE_BINARY_DIR}/locale/zh_TW/LC_MESSAGES/rulehorror.mo
      -DEN=${CMAKE_BINARY_DIR}/locale/en/LC_MESSAGES/rulehorror.mo
      -P ${CMAKE_SOURCE_DIR}/cmake/embed_catalogs.cmake
    DEPENDS ${RULEHORROR_MO_FILES} ${CMAKE_SOURCE_DIR}/cmake/embed_catalogs.cmake
    COMMENT "Putting the catalogs into the program")
  target_sources(rulehorror_platform PRIVATE ${built_in})
endif()
