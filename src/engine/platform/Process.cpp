/*
 * Counts the cores open to the process and names the calling thread, through Linux calls where
 * they exist.
 */
#include "engine/platform/Process.h"

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#include <sys/prctl.h>
#endif

namespace engine::platform {

int UsableCores() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
#endif
    // hardware_concurrency returns 0 when it cannot tell.
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

void NameThisThread(const char* name) {
#if defined(__linux__)
    ::prctl(PR_SET_NAME, name);
#else
    (void)name;
#endif
}

} // namespace engine::platform
