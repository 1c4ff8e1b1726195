# The browser edition: the game compiled to WebAssembly, and the static site
# folder that plays it (build-web/site/): the page, its scripts and style, the
# terminal widget from web/node_modules (npm ci in web/), the two sounds, the
# web app manifest with icons drawn from data/rulehorror.svg, and the service
# worker that keeps the site for offline play.
#
# Blocking waits (a key, a key with a time-out, a sleep) suspend the game with
# ASYNCIFY until the page's timer or key event wakes it.
set(RULEHORROR_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set_target_properties(rulehorror PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RULEHORROR_SITE_DIR})
target_link_options(rulehorror PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384
  -sMODULARIZE -sEXPORT_NAME=createRulehorror -sINVOKE_RUN=0
  "-sEXPORTED_RUNTIME_METHODS=[callMain]"
  -sENVIRONMENT=web -sFILESYSTEM=0)

set(RULEHORROR_XTERM_DIR ${CMAKE_SOURCE_DIR}/web/node_modules/@xterm/xterm)
if(NOT EXISTS ${RULEHORROR_XTERM_DIR}/lib/xterm.js)
  message(FATAL_ERROR "The terminal widget is missing: run 'npm ci' in web/ (bash scripts/setup.sh does)")
endif()
set(RULEHORROR_SITE_FILES
  ${CMAKE_SOURCE_DIR}/web/index.html ${CMAKE_SOURCE_DIR}/web/page.js ${CMAKE_SOURCE_DIR}/web/style.css
  ${CMAKE_SOURCE_DIR}/web/a11y.js ${CMAKE_SOURCE_DIR}/web/controls.js ${CMAKE_SOURCE_DIR}/web/manifest.json
  ${CMAKE_SOURCE_DIR}/web/recording.js
  ${RULEHORROR_XTERM_DIR}/lib/xterm.js ${RULEHORROR_XTERM_DIR}/css/xterm.css)
file(GLOB RULEHORROR_SOUNDS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sounds/*.mp3)

# The home-screen icons, drawn from the project's icon.
find_program(RULEHORROR_RSVG rsvg-convert)
if(NOT RULEHORROR_RSVG)
  message(FATAL_ERROR "rsvg-convert draws the page's icons: install librsvg2-bin (bash scripts/setup.sh web)")
endif()
set(RULEHORROR_ICONS)
foreach(size 180 192 512)
  set(icon ${RULEHORROR_SITE_DIR}/icon-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RULEHORROR_SITE_DIR}
    COMMAND ${RULEHORROR_RSVG} -w ${size} -h ${size} -o ${icon} ${CMAKE_SOURCE_DIR}/data/rulehorror.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/data/rulehorror.svg
    COMMENT "Drawing the ${size} px icon")
  list(APPEND RULEHORROR_ICONS ${icon})
endforeach()

# The service worker: its cache is named by the game's version and holds
# every file of the site.
set(RULEHORROR_SW_FILES "'./', 'rulehorror.js', 'rulehorror.wasm', 'icon-180.png', 'icon-192.png', 'icon-512.png'")
foreach(f ${RULEHORROR_SITE_FILES})
  get_filename_component(name ${f} NAME)
  string(APPEND RULEHORROR_SW_FILES ", '${name}'")
endforeach()
foreach(f ${RULEHORROR_SOUNDS})
  get_filename_component(name ${f} NAME)
  string(APPEND RULEHORROR_SW_FILES ", 'sounds/${name}'")
endforeach()
set(RULEHORROR_VERSION ${PROJECT_VERSION})
configure_file(${CMAKE_SOURCE_DIR}/web/sw.js.in ${CMAKE_BINARY_DIR}/sw.js @ONLY)

add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RULEHORROR_SITE_DIR}/sounds
  COMMAND ${CMAKE_COMMAND} -E copy ${RULEHORROR_SITE_FILES} ${CMAKE_BINARY_DIR}/sw.js ${RULEHORROR_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${RULEHORROR_SOUNDS} ${RULEHORROR_SITE_DIR}/sounds
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/site.stamp
  DEPENDS ${RULEHORROR_SITE_FILES} ${RULEHORROR_SOUNDS} ${CMAKE_BINARY_DIR}/sw.js
  COMMENT "Assembling the site folder")
add_custom_target(site ALL DEPENDS rulehorror ${CMAKE_BINARY_DIR}/site.stamp ${RULEHORROR_ICONS})

# The browser platform's own checks (tests/e2e/web_platform.py): a program
# that calls the platform the way the game does, played in the same page.
# Built by the check only; it never goes on the site.
set(RULEHORROR_SELFTEST_DIR ${CMAKE_BINARY_DIR}/selftest)
add_executable(rulehorror_web_selftest EXCLUDE_FROM_ALL tests/platform/web/test_web_platform.cpp)
target_link_libraries(rulehorror_web_selftest PRIVATE rulehorror_platform)
get_target_property(RULEHORROR_WEB_LINK rulehorror LINK_OPTIONS)
target_link_options(rulehorror_web_selftest PRIVATE ${RULEHORROR_WEB_LINK})
# The page's icons come from the site's build.
add_dependencies(rulehorror_web_selftest site)
set_target_properties(rulehorror_web_selftest PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${RULEHORROR_SELFTEST_DIR} OUTPUT_NAME rulehorror)
add_custom_command(TARGET rulehorror_web_selftest POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RULEHORROR_SELFTEST_DIR}/sounds
  COMMAND ${CMAKE_COMMAND} -E copy ${RULEHORROR_SITE_FILES} ${RULEHORROR_ICONS} ${CMAKE_BINARY_DIR}/sw.js
    ${RULEHORROR_SELFTEST_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${RULEHORROR_SOUNDS} ${RULEHORROR_SELFTEST_DIR}/sounds)
