/*
 * Turns the options of the balance command into a set of campaigns and their report.
 * RunBalanceCommand settles the number of jobs and makes the output folder, then hands its
 * absolute path to RunBalance, which checks both report files, installs the signal handlers, runs
 * the campaigns and reports on the runs they filled in. A stage that fails returns its status at
 * once, so the later ones do not start.
 */
#include "tools/BalanceCommand.h"

#include "engine/core/Application.h"
#include "engine/platform/Process.h"
#include "tools/BalanceReport.h"
#include "tools/BalanceRunner.h"
#include "tools/CommandOptions.h"
#include "tools/Options.h"
#include "tools/OutputFile.h"

#include <cstdio>
#include <string>

namespace {

namespace cli = engine::cli;
using namespace commands;

// The two numbers that close a whole-number option are its bounds. --jobs starts at 1, so the 0
// that BalanceOptions begins with can only mean the option was not given.
const cli::Field<BalanceOptions> kBalanceOptions[] = {
    cli::Whole<&BalanceOptions::levels>("--levels", "N", "levels each campaign plays", 1, 100000).Required(),
    cli::Whole<&BalanceOptions::seeds>("--seeds", "K", "campaigns, seeded 1 to K; default 1", 1, 100000),
    cli::Whole<&BalanceOptions::jobs>("--jobs", "J", "campaigns at a time; default and most: one per core", 1,
                                      100000),
    cli::Text<&BalanceOptions::out>("--out", "DIR", "where balance.csv and balance.json go (default: here)"),
    AdsOption<&BalanceOptions::ads>("claim through the simulated ads network; the merge test is\n"
                                    "not played then"),
};

// The report of every campaign into `outDir`, once the options hold.
int RunBalance(const BalanceOptions& options, const std::filesystem::path& outDir) {
    const std::filesystem::path csvPath = outDir / "balance.csv", jsonPath = outDir / "balance.json";
    // What stands at the report's files is checked before the campaigns, and again when they
    // are written.
    for (const auto& path : {csvPath, jsonPath}) {
        std::string error;
        // An unusable target ends the command with status 1 before a single fight is played, not
        // after all the campaigns' work.
        if (!output::Target(path, error)) {
            std::fprintf(stderr, "slotfront: balance: %s\n", error.c_str());
            return 1;
        }
    }

    // Stopped by a signal, the campaigns are ended and the temporary folder goes.
    engine::Application::InstallSignalHandlers();
    BalanceRuns runs;
    // A status other than 0 is passed on as it came, and ReportBalance is not called for the runs
    // gathered so far.
    if (const int status = RunCampaigns(options, runs); status != 0)
        return status;
    return ReportBalance(options, runs, csvPath, jsonPath);
}
} // namespace

const cli::Command<BalanceOptions> kBalanceCommandLine{
    {.program = kProgram,
     .name = "balance",
     .operands = "",
     .summary = "win rates and fight lengths per level",
     .about = "Plays K seeded campaigns of N levels with the autoplay bot, J at a time, and reports\n"
              "per level: first-try win rate, median and 90th-percentile fight length, the share of\n"
              "fights ended by a flag, coins and army value before the fight, and the merge test\n"
              "(the same stage fought by the army split back into the units it was merged from,\n"
              "where free slots allow). Writes DIR/balance.csv and DIR/balance.json and prints a\n"
              "table.\n",
     .notes = "\n"
              "Status: 0 when every campaign passed every level, 1 when one got stuck (10 tries at\n"
              "one stage) or failed or a file could not be written, 2 for a bad command line, 128 +\n"
              "the signal when SIGINT, SIGTERM or SIGHUP stopped it (the campaigns stop with it).\n",
     .maxOperands = 0},
    kBalanceOptions};

int RunBalanceCommand(const BalanceOptions& given) {
    // A copy, as the job count may change: on 8 cores, no --jobs gives 8, --jobs 3 stays 3, and
    // --jobs 12 becomes 8 with a note on standard error.
    BalanceOptions options = given;
    const int cores = engine::platform::UsableCores();
    // More campaigns at once than cores only makes each one slower.
    if (options.jobs == 0) {
        options.jobs = cores;
    } else if (options.jobs > cores) {
        std::fprintf(stderr, "balance: --jobs %d capped at the %d core%s this process may use\n",
                     options.jobs, cores, cores == 1 ? "" : "s");
        options.jobs = cores;
    }
    std::error_code ec;
    std::filesystem::create_directories(options.out, ec);
    // create_directories also gives false for a folder that was already there, so its answer is
    // passed over and the path itself is looked at.
    if (!std::filesystem::is_directory(options.out))
        return UsageError(kBalanceCommandLine,
                          "--out " + Quoted(options.out.string()) + " is not a folder that can be made");
    // The default "." with /work as the current folder becomes /work/, so messages about the
    // report files can name a full path.
    return RunBalance(options, std::filesystem::absolute(options.out, ec).lexically_normal());
}
