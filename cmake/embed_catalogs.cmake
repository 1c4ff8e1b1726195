# cmake -DOUT=file.cpp -DTW=zh_TW.mo -DEN=en.mo -P embed_catalogs.cmake
# Writes the two catalogs as byte arrays behind builtInCatalogImage().
function(bytes_of file var)
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" hex "${hex}")
  set(${var} "${hex}" PARENT_SCOPE)
endfunction()
bytes_of(${TW} tw)
bytes_of(${EN} en)
file(WRITE ${OUT}.tmp "// Generated from po/*.po by cmake/embed_catalogs.cmake: do not edit.
#include \"platform/run/catalogs.hpp\"

namespace {
const unsigned char kTraditional[] = {
${tw}};
const unsigned char kEnglish[] = {
${en}};
}  // namespace

std::string_view builtInCatalogImage(Language l) {
    if (l == Language::Traditional) return {reinterpret_cast<const char*>(kTraditional), sizeof kTraditional};
    if (l == Language::English) return {reinterpret_cast<const char*>(kEnglish), sizeof kEnglish};
    return {};
}
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
