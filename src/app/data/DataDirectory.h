#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace designer {

// Where the designer data lives, looked up in this order:
//  1. SLOTFRONT_DATA_DIR, when set (designers trying numbers; tests pointing at broken copies);
//     then it is the only place tried, so a typo is reported instead of silently ignored;
//  2. <prefix>/share/slotfront/data, where <prefix> is the folder above the one holding the
//     executable (an installed game: /usr/bin/slotfront or /usr/games/slotfront);
//  3. the source tree the executable was built from (a development build).
// A place counts only if it is a folder holding units.json.
struct DataDirectory {
    std::filesystem::path dir; // the place found, or the first place tried
    std::vector<std::filesystem::path> tried;
    bool found = false;
};

DataDirectory FindDataDirectory();

// "no designer data found (tried A, B, C)": the one line printed when nothing was found.
std::string DataDirectoryProblem(const DataDirectory& lookup);

} // namespace designer
