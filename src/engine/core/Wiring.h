#pragma once

// Wiring that assembly must have done (a channel a component listens on, a widget it draws
// into) is checked once the scene is put together, in every build type: a slip stops the run
// at once with where it was caught and how to mend it, rather than leaving a button that
// silently does nothing.
#include <string_view>

namespace engine {

// Prints "<file>:<line>: wiring slip: <what> does not hold: <fix>" to stderr and aborts.
[[noreturn]] void WiringSlip(const char* file, int line, std::string_view what, std::string_view fix);

} // namespace engine

// `fix` says what the assembly should have done, e.g. "BuildUi sets it from the channels".
#define SLOTFRONT_WIRED(condition, fix)                                                                      \
    ((condition) ? void(0) : ::engine::WiringSlip(__FILE__, __LINE__, #condition, fix))
