#include "platform/web/web_platform.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "core/collection.hpp"
#include "platform/media.hpp"

// The page's side of each call is the object the page hands the module as
// Module.rh (web/bridge.js, where every call is listed).
namespace {

// A media command taken apart on this side: the page's player gets the verb,
// the file and whether it loops.
// clang-format off
EM_JS(void, rh_media, (const char* verb, int verbSize, const char* file, int fileSize, int repeat), {
    Module.rh.media(UTF8ToString(verb, verbSize), UTF8ToString(file, fileSize), repeat !== 0);
});
// clang-format on

// clang-format off
EM_JS(void, rh_finished, (), { Module.rh.finished(); });
// clang-format on

// The collection in localStorage. Storage may be switched off or full, in
// which case every call throws: each one says so by its result.
//
// Loads what is kept: returns the text (allocated, the caller frees it) or 0
// with *kind 0 for nothing kept, 2 for storage that cannot be read.
// clang-format off
EM_JS(char*, rh_collection_load, (int* kind), {
    let text = null;
    try {
        text = window.localStorage.getItem(Module.rh.collectionKey);
    } catch (e) {
        HEAP32[kind >> 2] = 2;
        return 0;
    }
    if (text === null) {
        HEAP32[kind >> 2] = 0;
        return 0;
    }
    HEAP32[kind >> 2] = 1;
    return allocateUTF8(text);
});
// clang-format on

// Copies what is kept to a key of its own that is not taken yet, then
// removes it from the usual key. Returns that key (allocated) or 0.
// clang-format off
EM_JS(char*, rh_collection_set_aside, (), {
    try {
        const store = window.localStorage;
        const key = Module.rh.collectionKey;
        const text = store.getItem(key);
        if (text === null) return 0;
        let n = 1;
        while (store.getItem(key + ".damaged-" + n) !== null) n++;
        const aside = key + ".damaged-" + n;
        store.setItem(aside, text);
        store.removeItem(key);
        return allocateUTF8(aside);
    } catch (e) {
        return 0;
    }
});
// clang-format on

// One setItem: it either replaces the whole value or throws and leaves it.
// Another tab may write the collection too: each save merges with what is
// kept (WebPlatform::saveCollection), and should another tab's write still
// miss what this one kept (it read before this tab's write reached it), the
// storage event that tells of it puts both together again.
// clang-format off
EM_JS(int, rh_collection_save, (const char* text, int size), {
    const mine = UTF8ToString(text, size);
    try {
        window.localStorage.setItem(Module.rh.collectionKey, mine);
    } catch (e) {
        return 0;
    }
    Module.rh.keptCollection = mine;
    if (!Module.rh.watchingCollection) {
        Module.rh.watchingCollection = true;
        // The kept text's three parts, as the game writes them: endings and
        // achievements by number, the chapter.
        // (Line ends by their codes: a backslash does not pass through this
        // macro.)
        const nl = String.fromCharCode(10);
        const parts = (t) => {
            if (typeof t !== "string") return null;
            const lines = t.split(String.fromCharCode(13)).join("").split(nl);
            if (lines.length !== 5 || lines[0] !== "rulehorror collection 1" || lines[4] !== "") return null;
            const numbers = (line, name) => {
                const words = line.split(" ");
                return words[0] === name ? words.slice(1).map(Number) : null;
            };
            const endings = numbers(lines[1], "endings"), achievements = numbers(lines[2], "achievements");
            const chapter = numbers(lines[3], "chapter");
            if (!endings || !achievements || !chapter || chapter.length !== 1) return null;
            if (endings.concat(achievements, chapter).some((n) => !Number.isInteger(n) || n < 0)) return null;
            return {endings, achievements, chapter: chapter[0]};
        };
        const union = (a, b) => [...new Set(a.concat(b))].sort((x, y) => x - y).map((n) => " " + n).join("");
        window.addEventListener("storage", (e) => {
            if (e.key !== Module.rh.collectionKey) return;
            const theirs = parts(e.newValue), ours = parts(Module.rh.keptCollection);
            if (!theirs || !ours) return;
            const both = "rulehorror collection 1" + nl + "endings" + union(theirs.endings, ours.endings) + nl +
                         "achievements" + union(theirs.achievements, ours.achievements) + nl +
                         "chapter " + Math.max(theirs.chapter, ours.chapter) + nl;
            if (both === e.newValue) return;
            try {
                window.localStorage.setItem(Module.rh.collectionKey, both);
            } catch (err) { /* full or switched off: the next save tries again */ }
        });
    }
    return 1;
});
// clang-format on

std::string takeAllocated(char* p) {
    if (p == nullptr) return {};
    std::string s(p);
    free(p);
    return s;
}

}  // namespace

void WebPlatform::media(std::string_view command) {
    const std::optional<MediaCommand> cmd = parseMediaCommand(command);
    if (!cmd) return;
    rh_media(cmd->verb.data(), static_cast<int>(cmd->verb.size()), cmd->file.data(), static_cast<int>(cmd->file.size()),
             cmd->repeat ? 1 : 0);
}

Platform::Kept WebPlatform::loadCollection() {
    int kind = 0;
    char* text = rh_collection_load(&kind);
    Kept kept;
    kept.kind = kind == 1 ? Kept::Found : kind == 2 ? Kept::Unreadable : Kept::Nothing;
    kept.text = takeAllocated(text);
    return kept;
}

std::string WebPlatform::setAsideCollection() { return takeAllocated(rh_collection_set_aside()); }

bool WebPlatform::saveCollection(std::string_view text) {
    // What another tab kept since this one read it stays.
    std::string merged(text);
    const Kept there = loadCollection();
    if (there.kind == Kept::Found)
        if (auto both = Collection::merged(text, there.text)) merged = std::move(*both);
    return rh_collection_save(merged.data(), static_cast<int>(merged.size())) == 1;
}

void WebPlatform::finished() { rh_finished(); }
