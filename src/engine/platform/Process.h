#pragma once

// What a process may know of its machine and its threads, where the platform has them: a
// browser has neither cores to pin nor named threads.

namespace engine::platform {

// The cores this process may run on (its CPU affinity, so taskset and cgroups count); at least 1.
int UsableCores();

// Names the calling thread (at most 15 characters shown), so that a look at the process
// tells the game's own threads from the libraries'; nothing where threads have no names.
void NameThisThread(const char* name);

} // namespace engine::platform
