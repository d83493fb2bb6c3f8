#pragma once

// `slotfront screenshot FILE.png [--script FILE] [--at SECONDS] [--window WxH]`: plays a
// command script (as `play --headless --script` does, on the same game scene) and renders
// one frame offscreen into a PNG: the frame at game time SECONDS, or the last one when the
// script ends first (or no --at is given). Saves go to a temporary directory unless
// --data-dir is given, so a screenshot never touches the player's progress.
//
// Status: 0 when the PNG is written; 1 when the data is bad, no GL context can be made or
// the file cannot be written; 2 for a bad command line or script.
struct ParsedCommandLine;

int RunScreenshotCommand(const ParsedCommandLine& commandLine);
const char* ScreenshotUsageText();
