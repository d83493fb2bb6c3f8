#pragma once

// `slotfront autoplay --levels N [--seed S] [--data-dir DIR]`: a simple bot plays headless
// through the real game scene until it has won N levels (a lost fight is fought again). It buys while it can
// afford a unit and a usable slot is free, merges equal pairs by dragging one onto the other, fights, then
// claims (when the claim pays without an ad) or declines. One JSON line per fight on standard output, then a
// summary line; progress on standard error. With --ads MODE the bot plays with the simulated ads network:
// beyond level 5 it claims through a rewarded ad whenever one is available (and watches it), otherwise
// declines; an interstitial that follows a decline is watched too. The summary then also counts ads_shown and
// rewards_paid. The same seed and starting data give the same lines, byte for byte.
//
// Saves go to DIR, and the run starts from the progress found there; without --data-dir a
// fresh temporary directory is used and removed afterwards, so the player's own saves are
// never touched.
#include "app/scene/BuildAds.h"
#include "engine/core/CommandLine.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

struct AutoplayOptions {
    int levels = 0; // levels to win
    // Fights lost in a row at one level before the run gives up (a stage it cannot pass).
    int maxTriesPerLevel = 10;
    std::uint64_t seed = 0;
    std::optional<std::filesystem::path> dataDir;
    // Game time a single fight may take before the run gives up (a stalemate).
    float fightLimitSeconds = 600.f;
    // The simulated ads network; none without it.
    std::optional<AdsOptions> ads;
    // Plays through the tutorial (`--tutorial`): the bot skips what a step hides.
    bool tutorial = false;
};

// Returns the process status: 0 when every level was won, 1 when the bot got stuck.
int RunAutoplay(const AutoplayOptions& options, std::FILE* out = stdout, std::FILE* progress = stderr);
// The command's options, as the command line gives them.
struct AutoplayArgs {
    int levels = 0;
    std::uint64_t seed = 0;
    std::optional<std::string> dataDir;
    std::optional<std::string> ads; // a mode, else SLOTFRONT_ADS
    bool tutorial = false;
};
extern const engine::cli::Command<AutoplayArgs> kAutoplayCommandLine;
// The command: status 2 with a message when the ads mode is wrong.
int RunAutoplayCommand(const AutoplayArgs& args);
