#pragma once

// `slotfront save show FILE` and `slotfront save write FILE`: inspect and make progress
// and settings files. Status 0 on success, 1 on a bad file or record, 2 on bad usage.
#include "engine/core/CommandLine.h"

#include <span>
#include <string_view>

// save takes no option but --help; its usage is that of the sub-command named.
struct SaveArgs {};
extern const engine::cli::Command<SaveArgs> kSaveCommandLine, kSaveShowCommandLine, kSaveWriteCommandLine;
// `args`: what follows the word save.
int RunSaveCommand(std::span<const std::string_view> args);
