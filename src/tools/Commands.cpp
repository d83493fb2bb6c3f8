/*
 * Turns the command line into a run of the game or of one of its commands. RunSlotfront finds the
 * command word among the options, takes it out, looks it up in kCommands and hands the remaining
 * arguments to that entry; without a word the game itself runs through RunGameCommand. RunCommand
 * holds the steps they share, from parsing to the search for the designer data. The option tables
 * serve more than parsing: they also make up the usage texts and tell the word search which
 * options are followed by a value.
 */
#include "tools/Commands.h"

#include "app/GameApp.h"
#include "app/data/DataDirectory.h"
#include "app/scene/BuildAds.h"
#include "engine/core/Application.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "tools/AutoplayCommand.h"
#include "tools/BalanceCommand.h"
#include "tools/CommandOptions.h"
#include "tools/Options.h"
#include "tools/OutputFile.h"
#include "tools/PlayCommand.h"
#include "tools/SaveCommand.h"
#include "tools/ScreenshotCommand.h"
#include "tools/WindowTrace.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace cli = engine::cli;
using namespace commands;

// Each entry ties an option to the GameArgs member that receives it. TakesValue reads this table
// too, so a new option with a value is skipped correctly in the search for the command word.
const cli::Field<GameArgs> kGameOptions[] = {
    cli::Switch<&GameArgs::version>("--version",
                                    "show the version and the designer data's folder, then exit"),
    HeadlessOption<&GameArgs::headless>("run without a window or sound device"),
    cli::Whole<&GameArgs::frames>("--frames", "N", "run N frames, then exit"),
    SeedOption<&GameArgs::seed>("seed the random generator (repeatable runs)"),
    DataDirOption<&GameArgs::dataDir>("where saves live (default $XDG_DATA_HOME/slotfront,\n"
                                      "else ~/.local/share/slotfront)"),
    AdsOption<&GameArgs::ads>("play with the simulated ads network (also SLOTFRONT_ADS=MODE);\n"
                              "the window plays with ok, headless runs without ads unless\n"
                              "asked"),
    TutorialOption<&GameArgs::tutorial>("guide through the first levels (the window always does, a\n"
                                        "headless run only with it); resumes at the stored step"),
    cli::Size<&GameArgs::window>("--window", "the window's size, default 540x960", 16, 8192),
    cli::Text<&GameArgs::trace>("--trace", "FILE",
                                "(window) append a JSON line to FILE whenever the screens\n"
                                "change: buttons and slots with their window pixels, panels,\n"
                                "coins, level (for tools/mouseplay)"),
};

// Shown as the notes of the game's usage. It is text only, so a change to a key has to be repeated
// here by hand.
constexpr std::string_view kGameKeys =
    "\n"
    "In the window: drag units with the mouse (or a finger on a touch screen). A key\n"
    "presses its button only while that button shows and can be pressed.\n"
    "  B / D             buy a tank / a drone\n"
    "  Enter             fight; on a result, claim the reward (N: no thanks)\n"
    "  Escape            pause: resume, the sound and vibration switches, quit (a\n"
    "                    game pad's Start too; Escape again resumes)\n"
    "  Left/Right        turn the camera (a game pad's d-pad and left stick too)\n"
    "  F11               fullscreen on/off\n"
    "  Space             add coins (developer key)\n"
    "  Keypad + / -      next / previous level (developer keys)\n"
    "  Q                 reset the finger guide (developer key)\n"
    "  O                 take the internet away or give it back (the simulated ads\n"
    "                    network's offline mode recovers through it)\n"
    "  Escape            on the placeholder ad: close it first (or its Close\n"
    "                    button); a rewarded one pays only when its countdown has run out\n";

// The steps every command but save takes before its own: a malformed line is a usage error,
// --help prints the usage, and without designer data nothing starts.
template <class O, class Run>
int RunCommand(const cli::Command<O>& command, std::span<const std::string_view> args, Run run) {
    cli::Parsed<O> parsed = cli::Parse(command, args);
    if (!parsed.error.empty())
        return UsageError(command, parsed.error);
    // Comes before the search for the data, so --help works without it. Asked-for usage goes to
    // standard output with status 0, while UsageError prints to standard error and returns 2.
    if (parsed.help) {
        std::fputs(cli::Usage(command).c_str(), stdout);
        return 0;
    }
    // Compiled in only for option structs with an `operands` member; the others need not declare
    // one.
    if constexpr (requires { parsed.values.operands; })
        parsed.values.operands = std::move(parsed.operands);
    // Stays false for structs without a `version` member. A version request goes on without data,
    // because RunGameCommand then prints what is wrong with the folder in place of its path.
    bool version = false;
    if constexpr (requires { parsed.values.version; })
        version = parsed.values.version;
    const designer::DataDirectory data = designer::FindDataDirectory();
    if (!data.found && !version) {
        std::fprintf(stderr, "slotfront: %s\n", designer::DataDirectoryProblem(data).c_str());
        return 1;
    }
    return run(parsed.values, data);
}

int RunGameCommand(const GameArgs& a, const designer::DataDirectory& data) {
    if (a.version) {
        const std::string where = data.found ? data.dir.string() : designer::DataDirectoryProblem(data);
        std::printf("slotfront %s\ndata: %s\n", SLOTFRONT_VERSION, where.c_str());
        return 0;
    }
    if (a.dataDir)
        engine::Paths::SetPersistentDataPath(*a.dataDir);
    // Tests whether a seed was given, not its value, so --seed 0 seeds too. Like the data path, it
    // is set before RunGame starts anything.
    if (a.seed)
        engine::Random::Seed(*a.seed);
    GameRunOptions run;
    const std::string& trace = a.trace;
    run.windowSize = a.window;
    run.headless = a.headless;
    if (run.headless && !trace.empty())
        return UsageError(GameCommandLine(), "--trace is for the window (headless, play --script has state)");
    // Looked at (not opened) before the window: a FIFO or device there would block it.
    if (std::string error; !trace.empty() && !output::Target(trace, error)) {
        std::fprintf(stderr, "slotfront: --trace: %s\n", error.c_str());
        return 1;
    }
    // Only stores the function; the trace is opened when the run calls it. `trace` is a reference
    // into the arguments, but the capture makes a copy of the string, so the function does not
    // depend on them.
    if (!trace.empty())
        run.afterFrame = [trace](std::string& error) -> std::unique_ptr<AfterFrameHook> {
            return WindowTrace::Open(trace, error);
        };
    run.frames = a.frames;
    // The window always guides a new player; a headless run only when asked.
    run.tutorial = !run.headless || a.tutorial;
    // The window plays with the simulated ads network unless told otherwise; headless runs
    // only when asked.
    std::optional<std::string> adsOption = a.ads;
    // The option wins, then the environment, then the window's default. A variable that is set,
    // even to nothing, keeps "ok" from being filled in and leaves the choice to ResolveAdsMode.
    if (!adsOption && !run.headless && !std::getenv("SLOTFRONT_ADS"))
        adsOption = "ok";
    std::string adsError;
    // No mode and no error means a run without ads; only a filled adsError is a usage error. The
    // ads take the game's seed, so --seed 7 gives them 7 as well, and no seed gives them 0.
    if (const auto mode = ResolveAdsMode(adsOption, adsError))
        run.ads = AdsOptions{*mode, a.seed.value_or(0)};
    if (!adsError.empty())
        return UsageError(GameCommandLine(), adsError);
    return RunGame(run);
}

// Commands that need nothing of the data but that it is there.
template <class O> auto Plain(int (*run)(const O&)) {
    // Wraps a function that takes only the options, so that it fits the two arguments RunCommand
    // passes.
    return [run](const O& values, const designer::DataDirectory&) { return run(values); };
}

// "  slotfront autoplay --levels N     a bot plays ...": a command as the game's usage lists it.
template <class O> std::string Listed(const cli::Command<O>& command) {
    // Pads to column 44 so that the summaries line up, with at least two spaces after a long
    // synopsis: 30 characters grow to 44, but 50 grow to 52.
    std::string line = "  " + cli::Synopsis(command);
    line.resize(std::max<std::size_t>(line.size() + 2, 44), ' ');
    return line + std::string(command.layout.summary) + "\n";
}

// A command by its word: its table, the game's line for it, and how it runs.
struct Entry {
    std::string_view word;
    // Plain function pointers hide each command's options type, so commands with different structs
    // fit in one array.
    std::vector<cli::Option> (*rows)();
    std::string (*listed)();
    int (*run)(std::span<const std::string_view> args); // what follows the word
    bool saves;                                         // plays, and saves when stopped
};

// The command is a template argument, so each instance is an ordinary function without captures
// and can be stored in an Entry. ListedOf and Run below work the same way.
template <const auto& command> std::vector<cli::Option> RowsOf() {
    return cli::Rows(command);
}
template <const auto& command> std::string ListedOf() {
    return Listed(command);
}
template <const auto& command, auto run> int Run(std::span<const std::string_view> args) {
    return RunCommand(command, args, Plain(run));
}

// The lookup, the usage list and the search for the command word all go through this array, so one
// entry adds a command to all three. `saves` must be true for a command that has to save when a
// signal stops it.
const Entry kCommands[] = {
    {"play", RowsOf<kPlayCommandLine>, ListedOf<kPlayCommandLine>, Run<kPlayCommandLine, RunPlayCommand>,
     true},
    {"autoplay", RowsOf<kAutoplayCommandLine>, ListedOf<kAutoplayCommandLine>,
     Run<kAutoplayCommandLine, RunAutoplayCommand>, true},
    {"balance", RowsOf<kBalanceCommandLine>, ListedOf<kBalanceCommandLine>,
     Run<kBalanceCommandLine, RunBalanceCommand>, false},
    {"screenshot", RowsOf<kScreenshotCommandLine>, ListedOf<kScreenshotCommandLine>,
     Run<kScreenshotCommandLine, RunScreenshotCommand>, false},
    // save needs no designer data, and its usage is its sub-command's.
    {"save", RowsOf<kSaveCommandLine>,
     [] { return Listed(kSaveShowCommandLine) + Listed(kSaveWriteCommandLine); }, RunSaveCommand, false},
};

// Null for an unknown word and for an empty one, since no entry has an empty word.
const Entry* Find(std::string_view word) {
    for (const Entry& e : kCommands)
        if (e.word == word)
            return &e;
    return nullptr;
}

// Built once, at the first call. It must not call GameCommandLine, which calls this while its own
// static is still being initialised.
const std::string& GameAbout() {
    static const std::string text = [] {
        std::string about = "Plays the game in a window, or headless, or runs one of its commands\n"
                            "(each has its own --help).\n";
        for (const Entry& e : kCommands)
            about += e.listed();
        return about;
    }();
    return text;
}

// A name that takes a value in any command's table: the command word is the first argument
// that is neither an option nor such a value.
bool TakesValue(std::string_view arg) {
    // Needs the exact name of an option that is not a switch: --seed matches, --headless does not.
    // Nor does --seed=7, so the argument after it is not skipped.
    auto takes = [&](const std::vector<cli::Option>& rows) {
        return std::any_of(rows.begin(), rows.end(), [&](const cli::Option& o) {
            return o.name == arg && o.check.kind != cli::Value::Kind::Switch;
        });
    };
    // The command is not known yet, so all the tables are asked. A name that takes a value in one
    // command is therefore treated so for the others, even if it were a switch there.
    return takes(cli::Rows(GameCommandLine())) ||
           std::any_of(std::begin(kCommands), std::end(kCommands),
                       [&](const Entry& e) { return takes(e.rows()); });
}

// Gives the index of the word, or args.size() when there is none. In "--seed 7 play" the 7 is
// skipped as the value of --seed and the answer is 2. A lone "-" or an empty argument counts as
// the word. An unknown option is passed over like a switch and left for the parser to judge.
std::size_t CommandAt(std::span<const std::string_view> args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i].size() < 2 || args[i][0] != '-')
            return i;
        if (TakesValue(args[i]))
            ++i;
    }
    return args.size();
}

} // namespace

// The empty name makes UsageError leave the command out of its line, which then starts with the
// program and goes straight to the message.
const cli::Command<GameArgs>& GameCommandLine() {
    static const cli::Command<GameArgs> command{{.program = kProgram,
                                                 .name = "",
                                                 .operands = "",
                                                 .summary = "play the game in a window",
                                                 .about = GameAbout(),
                                                 .notes = kGameKeys,
                                                 .maxOperands = 0},
                                                kGameOptions};
    return command;
}

int RunSlotfront(int argc, char** argv) {
    // Skips the program's name, so argc must be at least 1.
    std::vector<std::string_view> args(argv + 1, argv + argc);
    const std::size_t at = CommandAt(args);
    const std::string_view word = at < args.size() ? args[at] : std::string_view();
    // Takes out the word alone, so options may stand on either side of it: "--headless play --seed
    // 7" leaves "--headless --seed 7" for play. `word` stays valid, as it views the text in argv
    // and not the vector.
    if (at < args.size())
        args.erase(args.begin() + std::ptrdiff_t(at));
    const Entry* command = Find(word);
    // Every command that plays saves on SIGINT, SIGTERM and SIGHUP; the handlers go in
    // before the designer data or a save is touched.
    if (word.empty() || (command && command->saves))
        engine::Application::InstallSignalHandlers();
    // Has to come before the null check, because Find also gives null when there is no word.
    if (word.empty())
        return RunCommand(GameCommandLine(), args, RunGameCommand);
    if (!command)
        return UsageError(GameCommandLine(), "unknown command " + Quoted(word));
    // `command` cannot be null here. Its entry parses the arguments with its own table, so an
    // option that stood before the word is judged by the command and not by the game.
    return command->run(args);
}
