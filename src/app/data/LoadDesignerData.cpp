/*
 * Loads the designer files from disk into one DesignerData. LoadDesignerData walks them in a fixed
 * order; for each it calls ReadDataFile for the text and ParseDataFile to pick the parser by file
 * name. All parsers fill the same object, so a later one can look up what an earlier one stored.
 * The first failure ends the load and only its error is returned.
 */
#include "app/data/DataDirectory.h"
#include "app/data/DataParsers.h"
#include "app/data/DesignerData.h"
#include "engine/core/MessageText.h"
#include "engine/core/SafeFile.h"

namespace designer {

namespace {
// The largest designer file is some 15 KB; a file far past that is a mistake, and reading
// it whole would take the memory of one.
constexpr std::size_t kMaxDataFileBytes = std::size_t{4} << 20;
} // namespace

std::filesystem::path DefaultDataDir() {
    return FindDataDirectory().dir;
}

Status ParseDataFile(std::string_view name, std::string_view text, const std::string& displayName,
                     DesignerData& out) {
    // Searched by name, so the order here has no effect; the load order is kOrder's.
    static constexpr std::pair<const char*, void (*)(const Node&, DesignerData&)> kParsers[] = {
        {kLayersFile, ParseLayers},   {kProjectilesFile, ParseProjectiles},
        {kUnitsFile, ParseUnits},     {kTeamsFile, ParseTeams},
        {kFieldFile, ParseField},     {kBaseFile, ParseBase},
        {kCameraFile, ParseCamera},   {kStagesFile, ParseStages},
        {kVisualsFile, ParseVisuals}, {kUiFile, ParseUi},
    };
    return ReadJson(text, displayName, [&](const Node& root) -> Status {
        // `name` is a string_view, so this compares the characters and not the pointers.
        for (const auto& [file, parse] : kParsers)
            if (name == file) {
                parse(root, out);
                return Done{};
            }
        // Reached only once the text has parsed, so broken JSON under an unknown name is reported
        // as broken JSON.
        return Error{displayName, {}, "not a designer data file"};
    });
}

Result<std::string> ReadDataFile(const std::filesystem::path& path) {
    std::string text, why;
    switch (
        engine::SafeFile::ReadRegular(path, kMaxDataFileBytes, text, &why, engine::SafeFile::Links::Follow)) {
    case engine::SafeFile::Read::Ok:
        return text;
    case engine::SafeFile::Read::Missing:
        return Error{engine::ShownPath(path.string()), {}, "cannot be read"};
    case engine::SafeFile::Read::Refused:
        break;
    }
    // The reason names the path too: shown the same way.
    const std::string raw = path.string();
    // Searching for an empty string succeeds at position 0, so without the second test an empty
    // path would put the shown path in front of the reason.
    if (const auto at = why.find(raw); at != std::string::npos && !raw.empty())
        why.replace(at, raw.size(), engine::ShownPath(raw));
    return Error{engine::ShownPath(raw), {}, "cannot be read (" + why + ")"};
}

Result<DesignerData> LoadDesignerData(const std::filesystem::path& dir) {
    // Later files refer to earlier ones (units name projectiles, stages name units).
    static constexpr const char* kOrder[] = {kLayersFile,  kProjectilesFile, kUnitsFile,  kTeamsFile,
                                             kFieldFile,   kBaseFile,        kCameraFile, kStagesFile,
                                             kVisualsFile, kUiFile};
    DesignerData data;
    for (const char* name : kOrder) {
        const std::filesystem::path path = dir / name;
        Result<std::string> text = ReadDataFile(path);
        if (!text)
            return text.error();
        // Parsers write straight into `data`, which may be half filled when one fails; it is a
        // local and is dropped with the early return.
        if (Status parsed = ParseDataFile(name, *text, engine::ShownPath(path.string()), data); !parsed)
            return parsed.error();
    }
    return data;
}

} // namespace designer
