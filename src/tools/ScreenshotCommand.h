#pragma once

// `slotfront screenshot FILE.png [--script FILE] [--at SECONDS] [--window WxH]`: plays a
// command script (as `play --headless --script` does, on the same game scene) and renders
// one frame offscreen into a PNG: the frame at game time SECONDS, or the last one when the
// script ends first (or no --at is given). Saves go to a temporary directory unless
// --data-dir is given, so a screenshot never touches the player's progress.
//
// Status: 0 when the PNG is written; 1 when the data is bad, no GL context can be made or
// the file cannot be written; 2 for a bad command line or script.
#include "engine/core/CommandLine.h"
#include "engine/render/Camera.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The command's options, as the command line gives them.
struct ScreenshotArgs {
    std::vector<std::string> operands; // FILE.png
    std::optional<std::string> script;
    std::optional<float> at;
    std::optional<engine::PixelSize> window;
    std::optional<std::string> ui;
    bool tutorial = false;
    std::optional<std::string> ads;
    std::optional<std::string> icon;
    std::optional<std::uint64_t> seed;
    std::optional<std::string> dataDir;
};
extern const engine::cli::Command<ScreenshotArgs> kScreenshotCommandLine;
int RunScreenshotCommand(const ScreenshotArgs& args);
