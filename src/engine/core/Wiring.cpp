/*
 * Prints a failed set-up check to stderr, then aborts the process.
 */
#include "engine/core/Wiring.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

void WiringSlip(const char* file, int line, std::string_view what, std::string_view fix) {
    // A string_view need not end in a null, hence the explicit lengths.
    std::fprintf(stderr, "%s:%d: wiring slip: %.*s does not hold: %.*s\n", file, line, int(what.size()),
                 what.data(), int(fix.size()), fix.data());
    std::fflush(stderr);
    std::abort();
}

} // namespace engine
