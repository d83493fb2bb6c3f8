#pragma once

// `slotfront play --headless --script FILE`: drives the real game scene with a command
// script (see app/PlayScript.h), through the same input path a finger takes: drags become
// touches at the slots' screen points, fed to the scripted input back end. `state` lines
// go to standard output as JSON, problems to standard error.
//
// Status: 0 when the script ran to its end; 1 when the designer data is bad; 2 for a bad
// command line, an unreadable script, an unknown command or a bad argument (with the
// script's line number).
#include "app/scene/BuildAds.h"
#include "engine/core/CommandLine.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

struct GameWorld;
class PlayDriver;
namespace play {
struct ParsedScript;
}

struct PlayRunOptions {
    // The simulated ads network (`--ads MODE`); none without it.
    std::optional<AdsOptions> ads;
    // The guided first levels (`--tutorial`).
    bool tutorial = false;
};

// Runs `text` (the script named `name` in messages) on a fresh game scene.
int RunPlayScript(const std::string& text, std::FILE* out = stdout, std::FILE* err = stderr,
                  const PlayRunOptions& options = {});
// The command's options.
struct PlayArgs {
    bool headless = false;
    std::string script;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> dataDir;
    std::optional<std::string> ads;
    bool tutorial = false;
};
extern const engine::cli::Command<PlayArgs> kPlayCommandLine;
// The command: reads the script, then plays it.
int RunPlayCommand(const PlayArgs& args);
// Reads the script at `path` ('-': standard input) under the script limits (see
// play::ScriptLimits); a directory is refused, a FIFO or terminal may block as the player
// chose it. `error` says what went wrong: "cannot read the script 'x': ..." or
// "script line 7: longer than 4096 bytes".
enum class ScriptRead { Ok, Unreadable, TooLong };
ScriptRead ReadPlayScript(const std::string& path, std::string& text, std::string& error);
// The script's commands, or the first problem (with its line) in `error`.
play::ParsedScript ParsePlayScript(const std::string& text);
// Runs a parsed script on a world built by the caller, calling `afterFrame` after every frame
// (the screenshot command renders from there). Same status as RunPlayScript's script part.
int RunScriptOnWorld(GameWorld& world, const play::ParsedScript& script, std::FILE* out, std::FILE* err,
                     const std::function<void(PlayDriver&)>& afterFrame);
