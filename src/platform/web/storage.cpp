#include "platform/web/storage.hpp"

#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "core/collection.hpp"
#include "platform/web/web_platform.hpp"

namespace {

// The collection in localStorage. Storage may be switched off (every access
// throws a SecurityError) or full (setItem throws): each call says so by its
// result.
//
// Loads what is kept: returns the text (allocated, the caller frees it) or 0,
// with *kind 0 for nothing kept, 1 found, 2 a value longer than longest
// (left where it is, not copied), 3 storage the browser blocks.
// clang-format off
EM_JS(char*, rh_collection_load, (int* kind, int longest), {
    let text = null;
    try {
        text = window.localStorage.getItem(Module.rh.collectionKey);
    } catch (e) {
        HEAP32[kind >> 2] = 3;
        return 0;
    }
    if (text === null) {
        HEAP32[kind >> 2] = 0;
        return 0;
    }
    if (text.length > longest) {
        HEAP32[kind >> 2] = 2;
        return 0;
    }
    HEAP32[kind >> 2] = 1;
    return allocateUTF8(text);
});
// clang-format on

// Moves what is kept to a key of its own that is not taken yet: copied there
// first, then removed. A value longer than longest may leave no room for a
// copy: it is taken out and written under the new key instead, and put back
// where it was if even that fails (the room it left is there for it).
// Returns that key (allocated) or 0.
// clang-format off
EM_JS(char*, rh_collection_set_aside, (int longest), {
    let store, key, text;
    try {
        store = window.localStorage;
        key = Module.rh.collectionKey;
        text = store.getItem(key);
    } catch (e) {
        return 0;
    }
    if (text === null) return 0;
    let n = 1;
    try {
        while (store.getItem(key + ".damaged-" + n) !== null) n++;
    } catch (e) {
        return 0;
    }
    const aside = key + ".damaged-" + n;
    try {
        store.setItem(aside, text);
    } catch (full) {
        if (text.length <= longest) return 0;
        try {
            store.removeItem(key);
            store.setItem(aside, text);
        } catch (e) {
            try {
                store.removeItem(aside);
                store.setItem(key, text);
            } catch (lost) { /* nothing more to try */ }
            return 0;
        }
    }
    try {
        store.removeItem(key);
    } catch (e) { /* copied: the next save sets the original aside again */ }
    return allocateUTF8(aside);
});
// clang-format on

// One setItem: it either replaces the whole value or throws and leaves it.
// The first save starts listening for other tabs' writes of the collection:
// the game's own merge (rh_collection_changed) answers each.
// clang-format off
EM_JS(int, rh_collection_save, (const char* text, int size), {
    try {
        window.localStorage.setItem(Module.rh.collectionKey, UTF8ToString(text, size));
    } catch (e) {
        return 0;
    }
    if (!Module.rh.watchingCollection) {
        Module.rh.watchingCollection = true;
        window.addEventListener("storage", (e) => {
            if (e.key === Module.rh.collectionKey) Module["_rh_collection_changed"]();
        });
    }
    return 1;
});
// clang-format on

// Tells the page what became of the storage: "blocked", or "aside" with the
// key a value was set aside under.
// clang-format off
EM_JS(void, rh_storage_notice, (const char* what, const char* name), {
    if (Module.rh.storage) Module.rh.storage(UTF8ToString(what), UTF8ToString(name));
});
// clang-format on

std::string takeAllocated(char* p) {
    if (p == nullptr) return {};
    std::string s(p);
    free(p);
    return s;
}

// What this tab last wrote, merged again with another tab's write that left
// some of it out.
std::string& lastSaved() {
    static std::string text;
    return text;
}

// Blocked storage is told once per page.
bool& toldBlocked() {
    static bool told = false;
    return told;
}

}  // namespace

Platform::Kept WebPlatform::loadCollection() {
    int kind = 0;
    char* text = rh_collection_load(&kind, static_cast<int>(kLargestKeptCollection));
    Kept kept;
    switch (kind) {
        case 1:
            kept.kind = Kept::Found;
            kept.text = takeAllocated(text);
            break;
        case 2:
            // Found, but no collection: the game sets it aside as damaged.
            kept.kind = Kept::Found;
            break;
        case 3:
            // Not damaged, not there: the page names it as blocked, and
            // each save says it could not keep the collection.
            if (!toldBlocked()) rh_storage_notice("blocked", "");
            toldBlocked() = true;
            kept.kind = Kept::Nothing;
            break;
        default:
            kept.kind = Kept::Nothing;
            break;
    }
    return kept;
}

std::string WebPlatform::setAsideCollection() {
    return takeAllocated(rh_collection_set_aside(static_cast<int>(kLargestKeptCollection)));
}

bool WebPlatform::saveCollection(std::string_view text) {
    std::string merged(text);
    const Kept there = loadCollection();
    if (there.kind == Kept::Found) {
        if (Collection::parse(there.text)) {
            // What another tab kept since this one read it stays.
            if (auto both = Collection::merged(text, there.text)) merged = std::move(*both);
        } else {
            // Written since the game started by a writer this tab cannot
            // read (another version of the page, say): moved out of the way
            // before anything is written, and never written over if it
            // cannot be moved.
            const std::string aside = setAsideCollection();
            if (aside.empty()) return false;
            rh_storage_notice("aside", aside.c_str());
        }
    }
    if (rh_collection_save(merged.data(), static_cast<int>(merged.size())) != 1) return false;
    lastSaved() = std::move(merged);
    return true;
}

extern "C" EMSCRIPTEN_KEEPALIVE void rh_collection_changed() {
    if (lastSaved().empty()) return;
    int kind = 0;
    const std::string there = takeAllocated(rh_collection_load(&kind, static_cast<int>(kLargestKeptCollection)));
    // Removed, or a value this tab cannot read: left as it is until this
    // tab's next save, which restores or sets it aside.
    if (kind != 1) return;
    const auto both = Collection::merged(lastSaved(), there);
    if (!both || *both == there) return;
    if (rh_collection_save(both->data(), static_cast<int>(both->size())) == 1) lastSaved() = *both;
}
