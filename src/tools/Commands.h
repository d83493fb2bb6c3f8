#pragma once

// Entry point of the `slotfront` program: parses the command line and runs the game or
// one of its sub-commands. Returns the process status.
int RunSlotfront(int argc, char** argv);
