#pragma once

// The screens' pictures, painted by code into the sprite atlas at start-up: the coin and ad
// marks, the gear, sound and vibration switches, the bin, close, list and no-ads marks, the
// health and attack marks, the rays behind the result titles, and one picture per unit of
// the catalogue (a tank or drone that grows parts with its level).
#include "army/UnitType.h"

#include <string>
#include <vector>

class UiSprites;

struct UnitIconSpec {
    std::string name; // the catalogue's Icon
    UnitType kind = UnitType::Tank;
    int level = 1;
};

// Every name of `icons` must be one the painter knows ("coin", "ad", "gear", "soundOn",
// "soundOff", "vibrationOn", "vibrationOff", "bin", "close", "list", "noads", "health",
// "attack", "rays", "badge"); unknown names get a plain disc. Adds one atlas sprite per icon
// and per unit, and fills the atlas.
void PaintIcons(UiSprites& sprites, const std::vector<std::string>& icons,
                const std::vector<UnitIconSpec>& units);

// The names PaintIcons knows.
bool KnownIcon(const std::string& name);
