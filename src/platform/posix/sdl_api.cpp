/*
 * Fills a table of function pointers from two shared libraries at run time; callers must see
 * load() return true before calling through it.
 */
#include "platform/posix/sdl_api.hpp"

#include <dlfcn.h>

#include <type_traits>

bool SdlApi::load() {
    void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    // The mixer is tried only once SDL itself has loaded, so a null mix stands for either library
    // failing.
    void* mix = sdl ? dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL) : nullptr;
    if (!mix) return false;
    bool ok = true;
    auto get = [&ok](void* lib, auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
        // One missing symbol keeps ok false from then on, though the remaining lookups still run
        // and fill their fields.
        ok = ok && fn != nullptr;
    };
    get(sdl, SetHint, "SDL_SetHint");
    get(sdl, LogSetOutputFunction, "SDL_LogSetOutputFunction");
    get(sdl, InitSubSystem, "SDL_InitSubSystem");
    get(sdl, Quit, "SDL_Quit");
    get(sdl, RWFromConstMem, "SDL_RWFromConstMem");
    get(mix, OpenAudio, "Mix_OpenAudio");
    get(mix, CloseAudio, "Mix_CloseAudio");
    get(mix, MixQuit, "Mix_Quit");
    get(mix, ReserveChannels, "Mix_ReserveChannels");
    get(mix, LoadWAV_RW, "Mix_LoadWAV_RW");
    get(mix, FreeChunk, "Mix_FreeChunk");
    get(mix, PlayChannelTimed, "Mix_PlayChannelTimed");
    get(mix, HaltChannel, "Mix_HaltChannel");
    get(mix, Pause, "Mix_Pause");
    get(mix, Resume, "Mix_Resume");
    get(mix, GetChunk, "Mix_GetChunk");
    return ok;
}
