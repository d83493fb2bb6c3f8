#pragma once

// The merge test of `balance`: before a fight, a forked copy of the game fights the same stage
// with the army split back into the units it was merged from, as far as free slots allow.
#include <sys/types.h>

class PlayDriver;
struct GameWorld;
namespace Velmo::Data {
class GameData;
}

// Splits the highest unit into the two it was merged from while a usable slot is free.
// False when nothing could be split.
bool SplitArmy(Velmo::Data::GameData& record);

// The split army's result: 1 won, 0 lost, -1 nothing to split, undecided or no answer in time.
int ForkUnmergedTrial(GameWorld& world, PlayDriver& driver);

// In a child just forked: the signals that stop the parent kill it at once (the parent
// reaps it), and it dies with the parent, so no campaign or trial plays on alone.
void BecomeChild(pid_t parent);
