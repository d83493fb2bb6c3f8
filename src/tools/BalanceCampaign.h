#pragma once

// One campaign of `balance`: the autoplay bot plays the levels from a fresh start with one
// seed, in the calling thread's world; the runner plays several at once, each on a thread
// and in a world of its own.
#include "tools/BalanceCommand.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

class PlayDriver;
struct GameWorld;

// What the runner shares with the campaigns it started: its stop, and the fights played so
// far for its progress bar.
struct CampaignControl {
    std::atomic<bool> stop{false}; // every campaign ends at its next frame
    std::atomic<std::size_t> fights{0};
};

// Status 0 when every level was passed; each fight is appended to `fights` as it ends. Its
// saves go to `dataDir` (made here), inside the runner's temporary folder, which goes with
// the runner however the campaign ends.
int RunCampaign(const BalanceOptions& options, std::uint64_t seed, const std::filesystem::path& dataDir,
                CampaignControl& control, std::vector<BalanceAttempt>& fights);

// Plays the fight that was just started; true when the state left Fight within the game's
// fight limit. False too once `stop` is set or the clock passes `deadline`.
bool PlayOutFight(
    GameWorld& world, PlayDriver& driver, const std::atomic<bool>& stop,
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max());
