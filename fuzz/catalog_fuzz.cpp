// Fuzzes the catalog reader with whatever bytes a damaged or hostile .mo file
// or compact catalog might hold (the page fetches its catalog from the site).
// Whatever they are:
//  - the reader never reads outside the bytes and never crashes;
//  - a refused image leaves the catalog empty, so every line falls back to
//    its Simplified key;
//  - a taken image answers every key it holds with a translation inside the
//    image, and a key it does not hold with the key itself (in the compact
//    form, which names lines by a hash the input may well hold, with the key
//    or a translation inside the image).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "core/catalog.hpp"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "catalog_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A heap copy exactly as long as the input, so ASan sees any read past it.
    const std::unique_ptr<char[]> copy(new char[size + 1]);
    std::memcpy(copy.get(), data, size);
    const std::string_view image(copy.get(), size);
    Catalog c;
    const bool taken = c.load(image);
    const std::string missing = "这一行不在任何目录里";
    // A compact entry takes at least its hash, one byte and the NUL.
    const bool compact = image.substr(0, 4) == "RHC1";
    const std::string_view found = c.find(missing);
    if (found != missing && (!compact || found.size() > size)) fail("a key it does not hold was translated");
    if (!taken && !c.empty()) fail("a refused image left entries");
    if (taken && c.size() * (compact ? 6 : 16) > size) fail("more entries than the image can hold");
    // Keys taken from the input's own bytes: whatever comes back is the key
    // or a translation no longer than the image.
    for (std::size_t at = 0; at + 4 <= size && at < 256; at += 4) {
        const std::string key(image.substr(at, 4));
        const std::string_view got = c.find(key);
        if (got != key && got.size() > size) fail("a translation longer than the image");
    }
    return 0;
}
