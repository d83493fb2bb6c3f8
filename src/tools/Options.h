#pragma once

// What every command and reader of outside text shares: numbers parse one way (see
// engine::cli::ParseNumber), and messages quote tokens and paths with the engine's helpers.
#include "engine/core/CommandLine.h"
#include "engine/core/MessageText.h"

using engine::OneLine;
using engine::Quoted;
using engine::ShownPath;
using engine::cli::ParseNumber;
