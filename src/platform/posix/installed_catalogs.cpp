// The catalogs installed beside the game, where gettext programs keep theirs:
// <prefix>/share/locale/<lang>/LC_MESSAGES/rulehorror.mo for a program in
// <prefix>/games or <prefix>/bin (the Debian package, cmake --install).
#include <fstream>
#include <iterator>

#include "platform/run/catalogs.hpp"
#include "platform/shared/data_files.hpp"

namespace {

// Far more than any catalog of the game's: a file beyond it is no catalog.
constexpr std::streamsize kMaxCatalogBytes = 16 * 1024 * 1024;

}  // namespace

std::string installedCatalogImage(Language l) {
    if (l == Language::Simplified) return {};
    std::filesystem::path dir = executableFolder().lexically_normal();
    if (dir.empty()) return {};
    if (!dir.has_filename()) dir = dir.parent_path();  // a trailing separator
    const std::filesystem::path file = dir.parent_path() / "share" / "locale" /
                                       (l == Language::Traditional ? "zh_TW" : "en") / "LC_MESSAGES" / "rulehorror.mo";
    std::ifstream in(file, std::ios::binary);
    if (!in) return {};
    std::string image;
    image.resize(static_cast<std::size_t>(kMaxCatalogBytes) + 1);
    in.read(image.data(), kMaxCatalogBytes + 1);
    const std::streamsize got = in.gcount();
    if (got > kMaxCatalogBytes) return {};
    image.resize(static_cast<std::size_t>(got));
    return image;
}
