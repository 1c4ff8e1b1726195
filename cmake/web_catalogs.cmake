# The page's catalogs: the site holds locale/zh-TW.mo and locale/en.mo (the
# msgfmt output of po/), and the page fetches only the one its language needs.
set(RULEHORROR_SITE_CATALOGS)
foreach(pair zh_TW:zh-TW en:en)
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 lang)
  list(GET pair 1 code)
  set(site_mo ${RULEHORROR_SITE_DIR}/locale/${code}.mo)
  add_custom_command(OUTPUT ${site_mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RULEHORROR_SITE_DIR}/locale
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES/rulehorror.mo ${site_mo}
    DEPENDS ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES/rulehorror.mo
    COMMENT "Putting the ${code} catalog on the site")
  list(APPEND RULEHORROR_SITE_CATALOGS ${site_mo})
endforeach()
add_custom_target(site_catalogs ALL DEPENDS ${RULEHORROR_SITE_CATALOGS})
add_dependencies(site site_catalogs)
