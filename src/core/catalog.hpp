// A message catalog in GNU gettext's binary form (.mo, as msgfmt writes it):
// the Simplified line the scene prints is the key, the translation its value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Catalog {
public:
    // Reads a .mo image (either byte order). A damaged image leaves the
    // catalog empty and returns false; it never reads outside the bytes.
    bool load(std::string_view image);
    // The translation of key, or key itself when the catalog has none.
    std::string_view find(std::string_view key) const;
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

private:
    std::string bytes_;
    // (key, translation) views into bytes_, sorted by key.
    std::vector<std::pair<std::string_view, std::string_view>> entries_;
};
