#pragma once

// Entry point of the `slotfront` program: finds the command word (none: the game itself),
// reads the rest of the line by that command's option table and runs it. Returns the
// process status.
#include "engine/core/CommandLine.h"
#include "engine/render/Camera.h"

#include <cstdint>
#include <optional>
#include <string>

int RunSlotfront(int argc, char** argv);

// The game's own options (no command word).
struct GameArgs {
    bool version = false;
    bool headless = false;
    long frames = -1; // until quit
    std::optional<std::uint64_t> seed;
    std::optional<std::string> dataDir;
    std::optional<std::string> ads;
    bool tutorial = false;
    engine::PixelSize window{540, 960};
    std::string trace;
};
const engine::cli::Command<GameArgs>& GameCommandLine();
