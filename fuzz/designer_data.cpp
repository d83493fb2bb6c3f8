// Designer data is read strictly at start-up, and a designer's typo must end in one clear
// line, never a crash. The first byte of an input picks the file (in load order); the rest
// is that file's text, read on top of the shipped files that come before it, as the game
// reads them.
//
// Checked besides the sanitizers: nothing but DataError leaves a parser (any other
// exception would end the game without a message), a refusal is one line that names the
// file, and reading the same text twice gives the same answer.
#include "app/data/DataParsers.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

constexpr const char* kOrder[] = {designer::kLayersFile, designer::kProjectilesFile, designer::kUnitsFile,
                                  designer::kTeamsFile,  designer::kFieldFile,       designer::kBaseFile,
                                  designer::kCameraFile, designer::kStagesFile};
constexpr std::size_t kFiles = std::size(kOrder);

// The data as it stands before each file is read: prefix[i] holds files 0 .. i-1.
const std::vector<designer::DesignerData>& Prefixes() {
    static const std::vector<designer::DesignerData> prefixes = [] {
        std::vector<designer::DesignerData> p(1);
        const std::filesystem::path dir = std::filesystem::path(SLOTFRONT_SOURCE_DIR) / "data";
        for (std::size_t i = 0; i + 1 < kFiles; ++i) {
            std::ifstream in(dir / kOrder[i], std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            designer::DesignerData next = p.back();
            // The shipped data must load; otherwise the fuzzer would only ever see refusals.
            Check(designer::ParseDataFile(kOrder[i], text.str(), kOrder[i], next).ok());
            p.push_back(std::move(next));
        }
        return p;
    }();
    return prefixes;
}

std::string Parse(std::size_t file, std::string_view text) {
    designer::DesignerData data = Prefixes()[file];
    try {
        return designer::ParseDataFile(kOrder[file], text, std::string("data/") + kOrder[file], data)
            .ErrorText();
    } catch (...) {
        std::abort(); // only DataError is handled by the parsers
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t file = bytes[0] % kFiles;
    const std::string_view text(reinterpret_cast<const char*>(bytes + 1), size - 1);
    const std::string error = Parse(file, text);
    if (!error.empty()) {
        const std::string prefix = std::string("data/") + kOrder[file] + ": ";
        Check(error.size() > prefix.size() && error.compare(0, prefix.size(), prefix) == 0);
        Check(error.find('\n') == std::string::npos);
    }
    Check(Parse(file, text) == error);
    return 0;
}
