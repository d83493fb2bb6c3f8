#pragma once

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

// A token from outside for a message: in single quotes, at most 80 bytes of it, with quotes,
// backslashes and bytes that are not printable ASCII escaped ("\x00"), and "..." when cut.
std::string Quoted(std::string_view token);

// A path for a message. A path of printable text (UTF-8 included) at most 200 bytes long is
// shown as it is; any other is quoted with its control and stray bytes escaped as Quoted()
// does, and a long one keeps its first and last 80 bytes ("... (N bytes) ..."), so the file
// name still shows.
std::string ShownPath(std::string_view path);

// A whole message kept to one line: control bytes and stray bytes escaped as "\x0a",
// printable text (UTF-8 too) as it is.
std::string OneLine(std::string_view message);

// `valueOptions` lists the sub-command options that take a value (e.g. "--script").
ParsedCommandLine ParseCommandLine(int argc, char** argv, const std::vector<std::string>& valueOptions);
const char* UsageText();
