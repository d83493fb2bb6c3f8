#pragma once

// The campaigns of `balance`, several at once: each seed's campaign on a thread of a pool and
// in a world of its own (so they run in parallel and stay deterministic), with a progress bar
// on standard error.
#include "tools/BalanceCommand.h"

#include <cstddef>
#include <vector>

struct BalanceRuns {
    std::vector<std::vector<BalanceAttempt>> campaigns; // each seed's fights, in order
    size_t fights = 0;
    int failed = 0; // campaigns that got stuck or failed
};

// Plays options.seeds campaigns, options.jobs at a time. 0 with `runs` filled in, else the
// status the command ends with (the message said): 1 when no campaign could start, 128 + the
// signal that stopped it (every campaign stopped with it).
int RunCampaigns(const BalanceOptions& options, BalanceRuns& runs);
