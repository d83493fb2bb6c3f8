#pragma once

// The merge test of `balance`: before a fight, a copy of the game in a second world fights the
// same stage with the army split back into the units it was merged from, as far as free slots
// allow. The campaign's world is left as it was.
#include <atomic>
#include <filesystem>

namespace Velmo::Data {
class GameData;
}

// Splits the highest unit into the two it was merged from while a usable slot is free.
// False when nothing could be split.
bool SplitArmy(Velmo::Data::GameData& record);

// The split army's result against the stage of the calling thread's world, whose progress
// record and random generator the copy starts from: 1 won, 0 lost, -1 nothing to split,
// undecided, stopped by `stop` or no answer in time. The copy's saves go to `savesDir`.
int PlayUnmergedTrial(const std::filesystem::path& savesDir, const std::atomic<bool>& stop);
