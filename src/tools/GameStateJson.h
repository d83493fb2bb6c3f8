#pragma once

// The game's state as one JSON line: what `play`'s `state` prints, for any player's world.
#include <string>

struct GameWorld;

// The level, coins and game state, the record's counters, the slots, both armies, the screens
// (tools/UiProbe.h), and the tutorial's step and the ads when the world has them;
// `rewardedReady` is whether a rewarded ad is available as the game last heard it.
std::string GameStateJson(const GameWorld& world, bool rewardedReady);
