#include "tools/Commands.h"

#include "app/GameApp.h"
#include "app/WindowedGame.h"
#include "app/data/DataDirectory.h"
#include "app/scene/BuildAds.h"
#include "engine/core/Application.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "tools/AutoplayCommand.h"
#include "tools/BalanceCommand.h"
#include "tools/Options.h"
#include "tools/OutputFile.h"
#include "tools/PlayCommand.h"
#include "tools/SaveCommand.h"
#include "tools/ScreenshotCommand.h"
#include "tools/WindowTrace.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

namespace {

int UsageError(const std::string& message) {
    std::fprintf(stderr, "slotfront: %s\n%s", message.c_str(), UsageText());
    return 2;
}

void ApplyCommon(const CommonOptions& o) {
    if (o.dataDir)
        engine::Paths::SetPersistentDataPath(*o.dataDir);
    if (o.seed)
        engine::Random::Seed(*o.seed);
}

} // namespace

int RunSlotfront(int argc, char** argv) {
    const ParsedCommandLine cl =
        ParseCommandLine(argc, argv,
                         {"--script", "--levels", "--at", "--window", "--ads", "--icon", "--seeds", "--out",
                          "--jobs", "--ui", "--trace"});
    // Every command that plays saves on SIGINT, SIGTERM and SIGHUP; the handlers go in
    // before the designer data or a save is touched.
    if (cl.positional.empty() || cl.positional[0] == "play" || cl.positional[0] == "autoplay")
        engine::Application::InstallSignalHandlers();
    if (!cl.error.empty())
        return UsageError(cl.error);
    if (!cl.positional.empty() && cl.positional[0] == "save")
        return RunSaveCommand(cl); // before --help: it has its own
    // Every other command reads the designer data; without it nothing can start.
    const designer::DataDirectory data = designer::FindDataDirectory();
    if (!data.found && !cl.help && !cl.version) {
        std::fprintf(stderr, "slotfront: %s\n", designer::DataDirectoryProblem(data).c_str());
        return 1;
    }
    if (!cl.positional.empty() && cl.positional[0] == "play")
        return RunPlayCommand(cl); // likewise
    if (!cl.positional.empty() && cl.positional[0] == "screenshot")
        return RunScreenshotCommand(cl); // likewise
    if (!cl.positional.empty() && cl.positional[0] == "balance") {
        ApplyCommon(cl.common);
        return RunBalanceCommand(cl); // likewise
    }
    if (cl.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    if (cl.version) {
        const std::string where = data.found ? data.dir.string() : designer::DataDirectoryProblem(data);
        std::printf("slotfront %s\ndata: %s\n", SLOTFRONT_VERSION, where.c_str());
        return 0;
    }
    ApplyCommon(cl.common);
    if (!cl.positional.empty() && cl.positional[0] == "autoplay")
        return RunAutoplayCommand(cl);

    if (!cl.positional.empty())
        return UsageError("unknown command " + Quoted(cl.positional[0]));
    GameRunOptions run;
    std::string trace;
    std::optional<std::string> adsOption;
    for (const auto& [name, value] : cl.extra) {
        if (name == "--ads") {
            adsOption = value;
        } else if (name == "--trace") {
            trace = value;
        } else if (name == "--window") {
            if (!ParseWindowSize(value, run.windowSize))
                return UsageError("--window: " + Quoted(value) + " is not WIDTHxHEIGHT (16 to 8192 each)");
        } else {
            return UsageError("option " + name + " belongs to a sub-command");
        }
    }
    run.headless = cl.common.headless;
    if (run.headless && !trace.empty())
        return UsageError("--trace is for the window (headless, play --script has state)");
    // Looked at (not opened) before the window: a FIFO or device there would block it.
    if (std::string error; !trace.empty() && !output::Target(trace, error)) {
        std::fprintf(stderr, "slotfront: --trace: %s\n", error.c_str());
        return 1;
    }
    if (!trace.empty())
        run.afterFrame = [trace](std::string& error) -> std::unique_ptr<AfterFrameHook> {
            return WindowTrace::Open(trace, error);
        };
    run.frames = cl.common.frames;
    // The window always guides a new player; a headless run only when asked.
    run.tutorial = !run.headless || cl.common.tutorial;
    // The window plays with the simulated ads network unless told otherwise; headless runs
    // only when asked.
    if (!adsOption && !run.headless && !std::getenv("SLOTFRONT_ADS"))
        adsOption = "ok";
    std::string adsError;
    if (const auto mode = ResolveAdsMode(adsOption, adsError))
        run.ads = AdsOptions{*mode, cl.common.seed.value_or(0)};
    if (!adsError.empty())
        return UsageError(adsError);
    return RunGame(run);
}
