#pragma once

// The report of `balance`: the campaigns' fights summed up per level, written as
// DIR/balance.csv and DIR/balance.json and printed as a table, with the levels off the curve.
#include "tools/BalanceCommand.h"
#include "tools/BalanceRunner.h"

#include <filesystem>

// Writes the files and the table; the command's status: 1 when a campaign failed or a file
// could not be written, else 0.
int ReportBalance(const BalanceOptions& options, const BalanceRuns& runs,
                  const std::filesystem::path& csvPath, const std::filesystem::path& jsonPath);
