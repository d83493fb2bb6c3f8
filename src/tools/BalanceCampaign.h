#pragma once

// One campaign of `balance`: the autoplay bot plays the levels from a fresh start with one
// seed, writing one JSON line per fight; the runner starts each in a process of its own.
#include "tools/BalanceCommand.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

class PlayDriver;
struct GameWorld;

// Status 0 when every level was passed. Its saves go to `dataDir` (made here), inside the
// runner's temporary folder, which goes with the runner however the campaign ends.
int RunCampaign(const BalanceOptions& options, std::uint64_t seed, const std::filesystem::path& dataDir,
                std::FILE* out);

// Plays the fight that was just started; true when the state left Fight in time.
bool PlayOutFight(GameWorld& world, PlayDriver& driver);

// A fight as one line of a campaign's file, and back.
nlohmann::json ToJson(const BalanceAttempt& a);
BalanceAttempt FromJson(const nlohmann::json& j);
