#pragma once

#include "tools/Options.h"

// `slotfront save show FILE` and `slotfront save write FILE`: inspect and make progress
// and settings files. Status 0 on success, 1 on a bad file or record, 2 on bad usage.
int RunSaveCommand(const ParsedCommandLine& cl);
