# The Windows zip a player unpacks and runs: the stripped .exe, the two sound
# files beside it (the game looks there first) and a short read-me.
#   cmake --preset windows && cmake --build build-windows && (cd build-windows && cpack -G ZIP)
install(TARGETS rulehorror RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/assets/sounds/打字.mp3 ${CMAKE_SOURCE_DIR}/assets/sounds/你被骗了.mp3
        ${CMAKE_SOURCE_DIR}/packaging/windows/README.txt DESTINATION .)
if(PROJECT_VERSION)
  set(RULEHORROR_ZIP_VERSION ${PROJECT_VERSION})
else()
  set(RULEHORROR_ZIP_VERSION 0.0.0)
endif()
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME rulehorror)
set(CPACK_PACKAGE_FILE_NAME rulehorror-${RULEHORROR_ZIP_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
