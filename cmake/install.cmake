# Installing the Linux edition (cmake --install) and packing it (cpack):
# where each file goes follows GNUInstallDirs.
include(GNUInstallDirs)

# The program goes where Debian keeps games: /usr/games for the package,
# /usr/local/games for a local install, both on Debian's default PATH. A
# prefix whose games folder is not on PATH (~/.local) can take bin instead;
# the game finds its sounds from either.
set(RULEHORROR_INSTALL_BINDIR games CACHE STRING "Where the program is installed, under the prefix (games or bin)")

# Directories 0755 whatever the umask of whoever builds the package.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Manual pages and change logs are installed compressed, as Debian wants them.
find_program(RULEHORROR_GZIP gzip REQUIRED)
set(man_gz ${CMAKE_CURRENT_BINARY_DIR}/rulehorror.6.gz)
set(man_zh_gz ${CMAKE_CURRENT_BINARY_DIR}/zh_CN/rulehorror.6.gz)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../data/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
set(changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${man_gz}
  COMMAND ${RULEHORROR_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/data/rulehorror.6 > ${man_gz}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/rulehorror.6 VERBATIM)
add_custom_command(OUTPUT ${man_zh_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/zh_CN
  COMMAND ${RULEHORROR_GZIP} -9n -c ${CMAKE_SOURCE_DIR}/data/rulehorror.zh_CN.6 > ${man_zh_gz}
  DEPENDS ${CMAKE_SOURCE_DIR}/data/rulehorror.zh_CN.6 VERBATIM)
add_custom_command(OUTPUT ${changelog_gz}
  COMMAND ${RULEHORROR_GZIP} -9n -c ${CMAKE_CURRENT_BINARY_DIR}/changelog > ${changelog_gz}
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog VERBATIM)
add_custom_target(rulehorror_docs ALL DEPENDS ${man_gz} ${man_zh_gz} ${changelog_gz} rulehorror_catalogs)

install(TARGETS rulehorror RUNTIME DESTINATION ${RULEHORROR_INSTALL_BINDIR})
install(FILES assets/sounds/打字.mp3 assets/sounds/你被骗了.mp3
  DESTINATION ${CMAKE_INSTALL_DATADIR}/rulehorror/sounds)
install(FILES ${man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${man_zh_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man6)
# The catalogs the program carries, also where translators' tools look.
foreach(lang ${RULEHORROR_CATALOG_LANGS})
  install(FILES ${CMAKE_BINARY_DIR}/locale/${lang}/LC_MESSAGES/rulehorror.mo
    DESTINATION ${CMAKE_INSTALL_LOCALEDIR}/${lang}/LC_MESSAGES)
endforeach()
install(FILES data/rulehorror.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/rulehorror.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES README.md ${changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The licence, under the name Debian looks for.
install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME copyright)

# cpack -G DEB: the Debian package; cpack -G TGZ: the same files in a tarball.
set(CPACK_PACKAGE_NAME rulehorror)
set(CPACK_PACKAGE_VENDOR "the rulehorror developers")
set(CPACK_PACKAGE_CONTACT "rulehorror developers <rulehorror@example.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Chinese rule-horror text adventure for the terminal")
set(CPACK_SYSTEM_NAME linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time with dlopen when the first sound plays; without it the
# game is silent.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libsdl2-mixer-2.0-0")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The long description; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "You died in a road accident; a voice offers you life and a wish if you pass
its trials. Each trial is a place with a printed list of rules, some true and
some planted: a shopping mall whose floors keep a survival clock, staff who
may or may not help, a maze with a step budget and a real-time duel, then a
zoo with a ticket seller who does not like you.
.
The story is told in Chinese (Simplified or Traditional) or in English,
typed out with a typing sound, and answered with single key presses.
23 endings, 8 achievements and a save code.")
include(CPack)
