// The collection in the browser's localStorage: WebPlatform's
// loadCollection, setAsideCollection and saveCollection live in storage.cpp.
//
// Other tabs of the same site write the same key. Every save merges with
// what is kept there (Collection::merged); a kept value this tab cannot read
// is set aside under a name of its own before anything is written over it;
// and when another tab's write leaves out what this tab kept, the page's
// storage event calls rh_collection_changed, which puts both together again.
// The page is told, in its own words, when storage is blocked and when a
// value was set aside during the game (Module.rh.storage).
#pragma once

#include <cstddef>

// Far beyond the largest collection (every ending and achievement: under
// 200 bytes); a stored value longer than this is set aside unread, never
// copied into the game's memory.
inline constexpr std::size_t kLargestKeptCollection = 64 * 1024;

// Called by the page when another tab changed the stored collection.
extern "C" void rh_collection_changed();
