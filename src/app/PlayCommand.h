#pragma once

// `slotfront play --headless --script FILE`: drives the real game scene with a command
// script (see app/PlayScript.h), through the same input path a finger takes: drags become
// touches at the slots' screen points, fed to the scripted input back end. `state` lines
// go to standard output as JSON, problems to standard error.
//
// Status: 0 when the script ran to its end; 1 when the designer data is bad; 2 for a bad
// command line, an unreadable script, an unknown command or a bad argument (with the
// script's line number).
#include <cstdio>
#include <string>

struct ParsedCommandLine;

// Runs `text` (the script named `name` in messages) on a fresh game scene.
int RunPlayScript(const std::string& text, std::FILE* out = stdout, std::FILE* err = stderr);
// The sub-command: options, then the script.
int RunPlayCommand(const ParsedCommandLine& commandLine);
const char* PlayUsageText();
