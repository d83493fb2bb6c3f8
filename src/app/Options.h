#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Options every mode of the game takes.
struct CommonOptions {
    bool headless = false;
    long frames = -1;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> dataDir;
};

struct ParsedCommandLine {
    CommonOptions common;
    std::vector<std::string> positional;                    // sub-command and its arguments
    std::vector<std::pair<std::string, std::string>> extra; // --name value pairs a sub-command takes
    bool help = false;
    bool version = false;
    std::string error; // set when the line is malformed
};

// `valueOptions` lists the sub-command options that take a value (e.g. "--script").
ParsedCommandLine ParseCommandLine(int argc, char** argv, const std::vector<std::string>& valueOptions);
const char* UsageText();
