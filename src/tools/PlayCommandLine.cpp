/*
 * Describes the `play` command to the command-line parser and carries it out. The option table
 * ties each flag to a PlayArgs field, and kPlayCommandLine joins that table with the help texts.
 * RunPlayCommand then takes the filled PlayArgs, settles the ads mode, data folder and seed, reads
 * the script and hands its text to RunPlayScript. The folder and the seed are settings of the
 * whole process, so they are in place before RunPlayScript builds its scene.
 */
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "tools/CommandOptions.h"
#include "tools/PlayCommand.h"

#include <cstdio>
#include <string>

namespace {

namespace cli = engine::cli;
using namespace commands;

// The verbs listed here are matched by the kParsers table in PlayScript.cpp. Nothing ties the two
// together at compile time, so a command that is added or renamed there needs its line here as
// well.
constexpr std::string_view kPlayAbout =
    "Plays the game headless from a command script ('-' reads standard input).\n"
    "One command a line; blank lines and '#' comments are allowed:\n"
    "  buy tank | buy drone   press a buy button\n"
    "  drag FROM TO           drag the unit of slot FROM onto slot TO\n"
    "  tap X Y                touch the screen at pixel (X, Y), origin bottom-left\n"
    "  swipe X1 Y1 X2 Y2 ...  one finger along these pixels, lifted at the last\n"
    "  fight                  press Fight\n"
    "  wait SECONDS           let this much game time pass\n"
    "  claim | nothanks       answer the result panel (a loss shows it when announced,\n"
    "                         a win 1 s later; no thanks can be pressed 5 s after that)\n"
    "  key NAME               press a key for one frame (Space, KeypadPlus, Q, ...)\n"
    "  popup show|hide        mark a pop-up as covering the battlefield (touches do\n"
    "                         nothing while it shows), or gone\n"
    "  press NAME             tap a button at its centre, by its designer name: Fight,\n"
    "                         BuyTank, BuyDrone, Units, NoAds, Settings, Claim, NoThanks,\n"
    "                         UnitsClose, TankTab, DroneTab, UnlockClose, RemoveConfirm,\n"
    "                         RemoveCancel, SettingsClose (the gear, while the settings\n"
    "                         panel is open), SoundSwitch, VibrationSwitch,\n"
    "                         FirstLoseClose, NoAdsClose; a hidden, covered or disabled\n"
    "                         button does nothing\n"
    "  state                  print the game's state as one JSON line: level, coin,\n"
    "                         state, TotalTank, TotalDrone, MaxUnLockedTankLevel,\n"
    "                         MaxUnLockedDroneLevel, slots [{index, active, unitID}],\n"
    "                         player and enemy [{id, level, health, x, y, z}]; a unit's\n"
    "                         health is its current health during a fight and its full\n"
    "                         health otherwise, as the battle bar counts it; ui:\n"
    "                         {panels [the panels showing], BuyTank and BuyDrone (\"coin\"\n"
    "                         or \"ad\"), ClaimInteractable, toast (text or null)}; with\n"
    "                         --ads also ads {rewardedReady, showing, online}\n"
    "  ad watch|close|fail    answer the full-screen ad on screen: watch it to the end\n"
    "                         (a rewarded ad pays) and close it, close it early, or let\n"
    "                         it break off; two frames pass\n"
    "  net off|on             take the device's internet access away, or give it back\n";

// Plain text throughout: the latencies, toasts and status numbers quoted are not derived from the
// code that produces them, and must be edited by hand when that code changes.
constexpr std::string_view kPlayNotes =
    "\n"
    "--tutorial runs the guided first levels from the stored step: buttons a step hides\n"
    "are ignored, and state adds tutorial {index, step}.\n"
    "--ads MODE (or SLOTFRONT_ADS=MODE) plays with the simulated ads network:\n"
    "  ok       every ad loads after 0.5 to 1.5 s     nofill  no ad ever fills\n"
    "  fail     ads load, every show fails             offline no internet until 'net on'\n"
    "  slow     every ad loads after 8 to 15 s\n"
    "From level 6 on, claiming then shows a rewarded ad that pays ten times the reward\n"
    "once watched ('ad watch'); its latencies come from --seed.\n"
    "A buy that fails prints the toast the button shows (\"No more empty slot!\",\n"
    "\"Ad is not available.\"); buttons that are not on screen are ignored.\n"
    "Status: 0 at the end of the script, 1 for bad designer data, 2 for a bad command\n"
    "line or script (with its line number), 3 when the progress, settings or preferences\n"
    "could not be written (the message names the file), 128 + N when stopped by signal N\n"
    "(141 when standard output was closed).\n";

// Each entry names its PlayArgs member as a template argument, so renaming a field without its
// option fails to compile. `--headless` and `--script` are marked required, which is why
// RunPlayCommand uses the script path untested and does not look at `headless`.
const cli::Field<PlayArgs> kPlayOptions[] = {
    HeadlessOption<&PlayArgs::headless>("no window, no sound device: scripts play headless only").Required(),
    cli::Text<&PlayArgs::script>("--script", "FILE", "the script to play ('-' reads standard input)")
        .Required(),
    SeedOption<&PlayArgs::seed>("seed the game's generator (and the ads' latencies)"),
    DataDirOption<&PlayArgs::dataDir>("where saves live (default: the game's, see slotfront --help)"),
    AdsOption<&PlayArgs::ads>("play with the simulated ads network (also SLOTFRONT_ADS=MODE)"),
    TutorialOption<&PlayArgs::tutorial>("run the guided first levels from the stored step"),
};

} // namespace

// Defined below kPlayOptions because objects of one file are initialised in the order they are
// written. With no operands allowed, the script can only be named through `--script`.
const cli::Command<PlayArgs> kPlayCommandLine{{.program = kProgram,
                                               .name = "play",
                                               .operands = "",
                                               .summary = "play a command script ('-' for stdin)",
                                               .about = kPlayAbout,
                                               .notes = kPlayNotes,
                                               .maxOperands = 0},
                                              kPlayOptions};

// Gives 2 itself when the script cannot be read, UsageError's status for a bad ads mode, and
// otherwise whatever RunPlayScript returns.
int RunPlayCommand(const PlayArgs& a) {
    std::string adsError;
    PlayRunOptions options;
    options.tutorial = a.tutorial;
    // With `--ads ok --seed 7` the simulated network is seeded with 7; without `--seed` it gets 0,
    // so its latencies do not depend on the seed being given.
    if (const auto mode = ResolveAdsMode(a.ads, adsError))
        options.ads = AdsOptions{*mode, a.seed.value_or(0)};
    // Tested apart from the mode, because a missing mode with no error is the ordinary case of
    // playing without ads.
    if (!adsError.empty())
        return UsageError(kPlayCommandLine, adsError);
    if (a.dataDir)
        engine::Paths::SetPersistentDataPath(*a.dataDir);
    // Tests whether a seed was given, not its value, so `--seed 0` seeds the generator too.
    // Seeding before the scene exists also covers numbers drawn while it is set up.
    if (a.seed)
        engine::Random::Seed(*a.seed);

    std::string text;
    std::string error;
    // The whole script is read before a scene is built. Unreadable and TooLong end alike, and only
    // the message in `error` tells them apart.
    if (ReadPlayScript(a.script, text, error) != ScriptRead::Ok) {
        std::fprintf(stderr, "slotfront: play: %s\n", error.c_str());
        return 2;
    }
    return RunPlayScript(text, stdout, stderr, options);
}
