// What the data folder does the same way on every disk.
#include "platform/shared/disk/data_folder.hpp"

#include <random>

namespace DataFolder {

std::string randomTag() {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device device;
    std::string tag;
    for (int i = 0; i < 8; ++i) tag += kChars[device() % (sizeof kChars - 1)];
    return tag;
}

}  // namespace DataFolder
