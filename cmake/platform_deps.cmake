# What the real platform needs from the system.
#
# The sound player loads SDL2 and SDL2_mixer with dlopen when the game sends
# its first media command, so neither is linked: only their headers are used
# here (Debian: libsdl2-mixer-dev), and a machine without the libraries runs
# the game silently.
find_path(RULEHORROR_SDL_MIXER_INCLUDE_DIR SDL_mixer.h PATH_SUFFIXES SDL2)
find_path(RULEHORROR_SDL_INCLUDE_DIR SDL.h PATH_SUFFIXES SDL2)
if(NOT RULEHORROR_SDL_MIXER_INCLUDE_DIR OR NOT RULEHORROR_SDL_INCLUDE_DIR)
  message(FATAL_ERROR "SDL2_mixer headers not found: install libsdl2-mixer-dev (bash scripts/setup.sh)")
endif()
target_include_directories(rulehorror_platform SYSTEM PRIVATE
  ${RULEHORROR_SDL_INCLUDE_DIR} ${RULEHORROR_SDL_MIXER_INCLUDE_DIR})

find_package(Threads REQUIRED)
target_link_libraries(rulehorror_platform PUBLIC Threads::Threads ${CMAKE_DL_LIBS})
