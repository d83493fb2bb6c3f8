#pragma once

// Team (Enemy = 0, Player = 1, 32-bit) has one definition, next to the units that carry it;
// channels and everyone else reach it through this header too.
#include "combat/Team.h"
