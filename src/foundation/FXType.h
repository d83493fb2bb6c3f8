#pragma once

// FXType (Small = 0, Medium = 1, 32-bit) has one definition, next to the units that carry it.
#include "combat/FXType.h"
