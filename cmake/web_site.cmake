# The browser edition: the game compiled to WebAssembly as a script module,
# and the static site folder that plays it (build-web/site/). Every file of
# the site is named once, in web/site.txt: the copies made here, the early
# fetches index.html asks for and the service worker's list all follow it.
#
# Blocking waits (a key, a key with a time-out, a sleep) suspend the game with
# ASYNCIFY until the page's timer or key event wakes it.
set(RULEHORROR_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set_target_properties(rulehorror PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${RULEHORROR_SITE_DIR})
# The C functions the page calls (language.js hands the game its catalog
# through memory it allocates).
set(RULEHORROR_WEB_EXPORTS _main _malloc)
list(JOIN RULEHORROR_WEB_EXPORTS "," RULEHORROR_WEB_EXPORTS_LIST)
target_link_options(rulehorror PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=16384
  -sMODULARIZE -sEXPORT_ES6 -sEXPORT_NAME=createRulehorror -sINVOKE_RUN=0
  "-sEXPORTED_RUNTIME_METHODS=[callMain]" "-sEXPORTED_FUNCTIONS=[${RULEHORROR_WEB_EXPORTS_LIST}]"
  -sENVIRONMENT=web -sFILESYSTEM=0
  # Bytes before speed at the link: the game waits on the player, not on the
  # processor. The small allocator and the optimiser's size level take 2.4 KB
  # from the gzipped .wasm.
  -Oz -sMALLOC=emmalloc
  "-sASYNCIFY_REMOVE=@${CMAKE_BINARY_DIR}/asyncify_remove.json")

# ASYNCIFY instruments every function that may be on the stack when the game
# suspends, and it cannot see through an indirect call or an exception's
# invoke_* call, so it takes nearly every function for one: anything that
# allocates (operator new may call a new-handler), anything that can throw,
# and so most of the game. The runtime's own functions below never suspend
# (no new-handler is ever set; a throw, a catch's type test, a dynamic_cast
# and terminate never wait on the page) and are left as they are, and their
# callers with them unless they wait on something else: 3.5 KB off the
# gzipped .wasm. A function listed here that waited, or called something
# that waits, would break the game's waits at run time: only what never
# reaches the player's key or the page's timer belongs here.
set(RULEHORROR_ASYNCIFY_NEVER_SUSPEND
  "operator new(unsigned long)"
  "std::__2::__throw_length_error(char const*)"
  "std::__2::__throw_out_of_range(char const*)"
  "std::terminate()"
  "__dynamic_cast"
  "__cxa_can_catch"
  "__cxa_is_pointer_type"
  "__cxxabiv1::*"  # the type_info classes' catch and cast tests
  # The exceptions' constructors and the strings' own members.
  "std::logic_error::*"
  "std::out_of_range::*"
  "std::length_error::*"
  "std::__2::basic_string*"
  "bool std::__2::operator==*"
  # The game's work on bytes in memory: reading and writing a recording's
  # lines (a reader's source is the page's copy of the file, copied out at
  # once), the collection's text and merge, the catalogs, the languages,
  # filling in and wrapping a line, the typed line's rub-out. None of them
  # calls a Platform, so none can wait; they were instrumented only for their
  # invoke_* calls and the reader's source: 5.7 KB.
  "recording::Reader::*"
  "recording::header*"
  "recording::lineOf*"
  "recording::fromText*"
  "recording::Bad::*"
  "recording::(anonymous namespace)::*"
  "Collection::*"
  "Catalog::*"
  "PluralRule::*"
  "(anonymous namespace)::PluralParser::*"
  "(anonymous namespace)::Loaded::*"
  "provideCatalog*"
  "parseLanguage*"
  "fillIn*"
  "wrapWords*"
  "eraseLastCharacter*"
  # What the page asks outside the game's waits (before the game starts, or
  # on another tab's save while the game is waiting): these must never wait.
  "rh_language_of_browser"
  "rh_language_of_recording"
  "rh_set_language"
  "rh_collection_changed"
  "WebHost::catalog*"
  "WebHost::replay*")
list(JOIN RULEHORROR_ASYNCIFY_NEVER_SUSPEND "\",\"" never_suspend)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/asyncify_remove.json CONTENT "[\"${never_suspend}\"]\n" @ONLY)
set_property(TARGET rulehorror APPEND PROPERTY LINK_DEPENDS ${CMAKE_BINARY_DIR}/asyncify_remove.json)

# ------------------------------------------------------------ the file list
set(RULEHORROR_SITE_LIST ${CMAKE_SOURCE_DIR}/web/site.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RULEHORROR_SITE_LIST})
file(STRINGS ${RULEHORROR_SITE_LIST} site_lines ENCODING UTF-8)
set(RULEHORROR_WEB_SOURCES)   # files copied from web/
set(RULEHORROR_SITE_SOUNDS)   # files copied from assets/sounds/
set(RULEHORROR_SW_FILES "'./'")
set(RULEHORROR_SW_LAZY "")
set(RULEHORROR_PRELOADS "")
set(RULEHORROR_JS_CATALOGS "")  # the languages whose catalog the site has
foreach(line IN LISTS site_lines)
  if(line MATCHES "^[ \t]*(#|$)")
    continue()
  endif()
  if(NOT line MATCHES "^(file|module|fetch|lazy)[ \t]+([^ \t]+)[ \t]*$")
    message(FATAL_ERROR "web/site.txt: not a line of the site's list: ${line}")
  endif()
  set(kind ${CMAKE_MATCH_1})
  set(name ${CMAKE_MATCH_2})
  if(name MATCHES "^sounds/(.*)")
    list(APPEND RULEHORROR_SITE_SOUNDS ${CMAKE_SOURCE_DIR}/assets/sounds/${CMAKE_MATCH_1})
  elseif(EXISTS ${CMAKE_SOURCE_DIR}/web/${name})
    list(APPEND RULEHORROR_WEB_SOURCES ${CMAKE_SOURCE_DIR}/web/${name})
  endif()
  if(name MATCHES "^locale/([^/]+)\\.cat$")
    string(APPEND RULEHORROR_JS_CATALOGS "'${CMAKE_MATCH_1}', ")
  endif()
  if(kind STREQUAL "lazy")
    string(APPEND RULEHORROR_SW_LAZY "'${name}', ")
  else()
    string(APPEND RULEHORROR_SW_FILES ", '${name}'")
  endif()
  # No module is fetched early (modulepreload): after an update WebKit took
  # the modules it had preloaded before from memory, without asking the
  # service worker or the server, and ran them beside the new main.js.
  if(kind STREQUAL "fetch")
    string(APPEND RULEHORROR_PRELOADS "<link rel=\"preload\" href=\"${name}\" as=\"fetch\" crossorigin>\n")
  endif()
endforeach()
string(STRIP "${RULEHORROR_PRELOADS}" RULEHORROR_PRELOADS)
string(REGEX REPLACE ", $" "" RULEHORROR_SW_LAZY "${RULEHORROR_SW_LAZY}")
string(REGEX REPLACE ", $" "" RULEHORROR_JS_CATALOGS "${RULEHORROR_JS_CATALOGS}")
# index.html names the stylesheet with a hash of its text: Firefox keeps a
# stylesheet in memory for as long as the server first allowed, across
# pages, and would draw a new release's page with the old one; a changed
# stylesheet has an address of its own.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/web/style.css)
file(SHA256 ${CMAKE_SOURCE_DIR}/web/style.css RULEHORROR_STYLE_HASH)
string(SUBSTRING ${RULEHORROR_STYLE_HASH} 0 16 RULEHORROR_STYLE_HASH)
configure_file(${CMAKE_SOURCE_DIR}/web/index.html.in ${CMAKE_BINARY_DIR}/generated/index.html @ONLY)

# The service worker: its cache is named by the game's version and holds
# every file of the site, and each file fetched only when wanted (a
# language's catalog) once the player has used it.
set(RULEHORROR_VERSION ${PROJECT_VERSION})
configure_file(${CMAKE_SOURCE_DIR}/web/sw.js.in ${CMAKE_BINARY_DIR}/generated/sw.js @ONLY)

# ------------------------------------------------------------ game.js
# Reads a constant from one of the game's headers: the first group of
# `pattern` in `header` (from the source folder) into `var`; the build stops
# if the header has none, naming `what` the page was looking for.
function(rulehorror_read_constant var header pattern what)
  set(path ${CMAKE_SOURCE_DIR}/${header})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
  file(READ ${path} text)
  if(NOT text MATCHES "${pattern}")
    message(FATAL_ERROR "${header}: no ${what} for the page")
  endif()
  set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

# What both sides of the bridge must agree on, read from the game's own
# headers: the kinds of wait (by name, in the order of Awaiting::Kind), the
# sound files, the collection's sizes, the longest typed line; and the catalogs the site has.
rulehorror_read_constant(kinds src/core/platform.hpp "enum class Kind {([^}]*)}" "Awaiting::Kind")
rulehorror_read_constant(typing src/core/console.hpp "kTypingSound = \"([^\"]+)\"" "typing sound")
rulehorror_read_constant(swindle src/core/console.hpp "kSwindleSound = \"([^\"]+)\"" "swindle sound")
rulehorror_read_constant(endings src/core/collection.hpp "kEndings = ([0-9]+)" "number of endings")
rulehorror_read_constant(achievements src/core/collection.hpp "kAchievements = ([0-9]+)" "number of achievements")
rulehorror_read_constant(max_line src/core/platform.hpp "kMaxWordBytes = ([0-9]+)" "longest kept line")
string(REGEX REPLACE "//[^\n]*" "" kinds "${kinds}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z_0-9]*" kinds "${kinds}")
set(RULEHORROR_JS_KINDS "")
foreach(k IN LISTS kinds)
  string(TOLOWER ${k} k)
  string(APPEND RULEHORROR_JS_KINDS "'${k}', ")
endforeach()
string(REGEX REPLACE ", $" "" RULEHORROR_JS_KINDS "${RULEHORROR_JS_KINDS}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/game.js CONTENT
"// Made by the build from the game's headers (cmake/web_site.cmake): what the
// page and the game must agree on.

// The kinds of wait, by name, in the game's order (Awaiting::Kind).
export const WAIT_KINDS = [${RULEHORROR_JS_KINDS}];

// The sound files the game plays.
export const SOUNDS = { typing: '${typing}', swindle: '${swindle}' };

// How many endings and achievements a collection holds.
export const ENDINGS = ${endings};
export const ACHIEVEMENTS = ${achievements};

// The most of a typed line the game keeps, in bytes.
export const MAX_LINE_BYTES = ${max_line};

// The languages whose catalog is on the site (web/site.txt).
export const CATALOGS = [${RULEHORROR_JS_CATALOGS}];
")
set(RULEHORROR_GENERATED ${CMAKE_BINARY_DIR}/generated/index.html ${CMAKE_BINARY_DIR}/generated/sw.js
  ${CMAKE_BINARY_DIR}/generated/game.js)

# ------------------------------------------------------------ the icons
# Drawn by rsvg-convert, then put in a palette of 64 colours by pngquant,
# without dithering: the icon's five flat colours and the soft edges between
# them look the same (no pixel off by more than 23 of 255, and those only on
# the edges), in 3.5 KB fewer gzipped than the drawing's 256 colours took.
find_program(RULEHORROR_RSVG rsvg-convert)
find_program(RULEHORROR_PNGQUANT pngquant)
if(NOT RULEHORROR_RSVG OR NOT RULEHORROR_PNGQUANT)
  message(FATAL_ERROR "rsvg-convert and pngquant draw the page's icons: install librsvg2-bin and pngquant (bash scripts/setup.sh web)")
endif()
set(RULEHORROR_ICONS)
foreach(size 192 512)
  set(icon ${RULEHORROR_SITE_DIR}/icon-${size}.png)
  set(drawn ${CMAKE_BINARY_DIR}/generated/icon-${size}-drawn.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${RULEHORROR_SITE_DIR} ${CMAKE_BINARY_DIR}/generated
    COMMAND ${RULEHORROR_RSVG} -w ${size} -h ${size} -o ${drawn} ${CMAKE_SOURCE_DIR}/data/rulehorror.svg
    COMMAND ${RULEHORROR_PNGQUANT} --force --strip --speed 1 --nofs --output ${icon} 64 -- ${drawn}
    DEPENDS ${CMAKE_SOURCE_DIR}/data/rulehorror.svg
    COMMENT "Drawing the ${size} px icon")
  list(APPEND RULEHORROR_ICONS ${icon})
endforeach()

# ------------------------------------------------------------ the site folder
set(RULEHORROR_SITE_COPIES ${RULEHORROR_WEB_SOURCES} ${RULEHORROR_GENERATED})
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/site.stamp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${RULEHORROR_SITE_DIR}/sounds
  COMMAND ${CMAKE_COMMAND} -E copy ${RULEHORROR_SITE_COPIES} ${RULEHORROR_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${RULEHORROR_SITE_SOUNDS} ${RULEHORROR_SITE_DIR}/sounds
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/site.stamp
  DEPENDS ${RULEHORROR_SITE_COPIES} ${RULEHORROR_SITE_SOUNDS}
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
  COMMAND ${CMAKE_COMMAND} -E copy ${RULEHORROR_SITE_COPIES} ${RULEHORROR_ICONS} ${RULEHORROR_SELFTEST_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${RULEHORROR_SITE_SOUNDS} ${RULEHORROR_SELFTEST_DIR}/sounds)
