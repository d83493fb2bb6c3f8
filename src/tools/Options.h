#pragma once

#include "engine/core/MessageText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Options every mode of the game takes.
struct CommonOptions {
    bool headless = false;
    long frames = -1;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> dataDir;
    // Run the tutorial (the window always does; play and autoplay only when asked).
    bool tutorial = false;
};

struct ParsedCommandLine {
    CommonOptions common;
    std::vector<std::string> positional;                    // sub-command and its arguments
    std::vector<std::pair<std::string, std::string>> extra; // --name value pairs a sub-command takes
    bool help = false;
    bool version = false;
    std::string error; // set when the line is malformed
};

// Numbers on the command line and in play scripts parse one way: digits with an optional
// leading '-' (no '+', no spaces, nothing after), in the type's range; floats also take a
// fraction and an exponent and must be finite.
bool ParseNumber(std::string_view text, int& out);
bool ParseNumber(std::string_view text, long& out);
bool ParseNumber(std::string_view text, std::uint64_t& out);
bool ParseNumber(std::string_view text, float& out);

// Messages quote tokens and paths from outside with the engine's helpers.
using engine::OneLine;
using engine::Quoted;
using engine::ShownPath;

// `valueOptions` lists the sub-command options that take a value (e.g. "--script").
ParsedCommandLine ParseCommandLine(int argc, char** argv, const std::vector<std::string>& valueOptions);
const char* UsageText();
