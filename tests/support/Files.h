#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace support {

// The whole file, byte for byte; empty when it cannot be read.
inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace support
