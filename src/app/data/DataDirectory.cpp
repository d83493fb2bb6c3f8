/*
 * Finds the folder with the designer data by listing candidate places and taking the first that
 * passes HoldsData. The list is kept in the result, so DataDirectoryProblem can name each place
 * tried.
 */
#include "app/data/DataDirectory.h"

#include "engine/core/MessageText.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace designer {

namespace {

// The error_code overloads keep an unreadable path from throwing; it simply counts as holding no
// data.
bool HoldsData(const std::filesystem::path& dir) {
    std::error_code ec;
    return std::filesystem::is_directory(dir, ec) && std::filesystem::exists(dir / "units.json", ec);
}

std::filesystem::path InstalledDataDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc link there is no installed candidate, and the caller skips the
    // empty path.
    if (ec || exe.empty())
        return {};
    return exe.parent_path().parent_path() / "share" / "slotfront" / "data";
}

} // namespace

DataDirectory FindDataDirectory() {
    DataDirectory lookup;
    // A variable set to nothing counts as unset.
    if (const char* env = std::getenv("SLOTFRONT_DATA_DIR"); env && *env) {
        lookup.tried.emplace_back(env);
    } else {
        if (std::filesystem::path installed = InstalledDataDir(); !installed.empty())
            lookup.tried.push_back(std::move(installed));
        lookup.tried.push_back(std::filesystem::path(SLOTFRONT_SOURCE_DIR) / "data");
    }
    for (const std::filesystem::path& place : lookup.tried) {
        if (HoldsData(place)) {
            lookup.dir = place;
            lookup.found = true;
            return lookup;
        }
    }
    // Both branches above add at least one place, so front() is valid.
    lookup.dir = lookup.tried.front();
    return lookup;
}

std::string DataDirectoryProblem(const DataDirectory& lookup) {
    std::string line = "no designer data found (tried ";
    for (size_t i = 0; i < lookup.tried.size(); ++i) {
        if (i)
            line += ", ";
        line += engine::ShownPath(lookup.tried[i].string());
    }
    return line + ")";
}

} // namespace designer
