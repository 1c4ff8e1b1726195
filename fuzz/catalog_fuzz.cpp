// Fuzzes the catalog reader with whatever bytes a damaged or hostile .mo file
// or compact catalog might hold (the page fetches its catalog from the site).
// Whatever they are:
//  - the reader never reads outside the bytes and never crashes;
//  - a refused image leaves the catalog empty, so every line falls back to
//    its Simplified key;
//  - a taken image answers every key it holds with a translation inside the
//    image, and a key it does not hold with the key itself (in the compact
//    form, which names lines by a hash the input may well hold, with the key
//    or a translation inside the image);
//  - whatever it answers holds no control character but the line end;
//  - a counted line takes a form whatever the count, the plural rule read
//    from the image staying within its bounds (the first bytes are also
//    tried as a Plural-Forms value on their own).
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
    const bool compact = image.substr(0, 4) == "RHC2";
    const std::string_view found = c.find(missing);
    if (found != missing && (!compact || found.size() > size)) fail("a key it does not hold was translated");
    if (!taken && !c.empty()) fail("a refused image left entries");
    if (taken && c.size() * (compact ? 6 : 16) > size) fail("more entries than the image can hold");
    auto textOnly = [](std::string_view s) {
        for (char ch : s) {
            const auto b = static_cast<unsigned char>(ch);
            if ((b < 0x20 && b != '\n') || b == 0x7F) return false;
        }
        return true;
    };
    // Keys taken from the input's own bytes: whatever comes back is the key
    // or a translation no longer than the image, and text only.
    for (std::size_t at = 0; at + 4 <= size && at < 256; at += 4) {
        const std::string key(image.substr(at, 4));
        const std::string_view got = c.find(key);
        if (got != key && got.size() > size) fail("a translation longer than the image");
        if (got != key && !textOnly(got)) fail("a control character in a translation");
        for (std::uint64_t n : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{2}, std::uint64_t{11},
                                std::uint64_t{101}, ~std::uint64_t{0}}) {
            const std::string_view form = c.findPlural(key, "plural", n);
            if (form != key && form != "plural" && (form.size() > size || !textOnly(form)))
                fail("a counted line's form out of bounds or not text");
        }
    }
    if (c.pluralRule().form(7) >= c.pluralRule().forms()) fail("a form past the rule's last");
    PluralRule rule;
    const bool read = rule.parse(image.substr(0, 512));
    if (rule.forms() == 0 || rule.forms() > PluralRule::kMaxForms || (!read && rule.forms() != 2))
        fail("a plural rule outside its bounds");
    for (std::uint64_t n = 0; n < 4; ++n)
        if (rule.form(n) >= rule.forms()) fail("a form past the rule's last");
    return 0;
}
