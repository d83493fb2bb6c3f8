#pragma once

#include <filesystem>
#include <vector>

namespace support {

// A PNG read back as RGBA rows, top row first, as the file stores them.
struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // False (and the picture left empty) when the file is missing or not a picture.
    bool Load(const std::filesystem::path& p);
};

} // namespace support
