#pragma once

// What a process may know of its machine and its parent, where the platform has them: a
// browser has neither cores to pin nor child processes.
#include <sys/types.h>

namespace engine::platform {

// The cores this process may run on (its CPU affinity, so taskset and cgroups count); at least 1.
int UsableCores();

// In a child just forked from `parent`: it is killed when the parent dies. False when the
// parent is gone already, before the binding took.
bool DieWithParent(pid_t parent);

} // namespace engine::platform
