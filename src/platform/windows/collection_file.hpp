// The player's collection kept in a file of its own folder
// (%APPDATA%\rulehorror\collection.txt for the game).
#pragma once

#include <string>
#include <string_view>

#include "core/platform.hpp"

class CollectionFile {
public:
    // folder: where collection.txt lives; created when first saved.
    explicit CollectionFile(std::wstring folder);

    Platform::Kept load() const;
    // Writes a temporary file beside it, flushes it to the disk, then puts it
    // in the collection's place in one rename: either the old or the new text
    // is kept, never a mix.
    bool save(std::string_view text) const;
    // Renames the collection to collection.txt.damaged-N, the first N not
    // taken; returns the new full path in UTF-8 ("" if it could not).
    std::string setAside() const;

    // The folder the game uses: %APPDATA%\rulehorror ("" without APPDATA).
    static std::wstring defaultFolder();

private:
    std::wstring folder_;
    std::wstring path_;
};
