# The page's catalogs: the site holds locale/zh-TW.cat and locale/en.cat,
# the compact form of po/'s msgfmt output (scripts/page-catalog.py: each
# line named by its hash, since the game holds the Simplified lines), and the
# page fetches only the one its language needs.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(RULEHORROR_SITE_CATALOGS)
foreach(pair zh_TW:zh-TW en:en)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 lang)
  list(GET pair 1 code)
  set(mo ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES/rulehorror.mo)
  set(site_cat ${RULEHORROR_SITE_DIR}/locale/${code}.cat)
  add_custom_command(OUTPUT ${site_cat}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RULEHORROR_SITE_DIR}/locale
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/page-catalog.py ${mo} ${site_cat}
    DEPENDS ${mo} ${CMAKE_SOURCE_DIR}/scripts/page-catalog.py
    COMMENT "Putting the ${code} catalog on the site")
  list(APPEND RULEHORROR_SITE_CATALOGS ${site_cat})
endforeach()
add_custom_target(site_catalogs ALL DEPENDS ${RULEHORROR_SITE_CATALOGS})
add_dependencies(site site_catalogs)
