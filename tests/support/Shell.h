#pragma once

#include <cstdio>
#include <string>

namespace support {

// What a shell command writes to standard output; empty when it cannot be started.
inline std::string Output(const std::string& cmd) {
    std::string out;
    if (FILE* f = ::popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, f))
            out += buf;
        ::pclose(f);
    }
    return out;
}

} // namespace support
