#pragma once

// The screens' pictures, painted by code into the sprite atlas at start-up: the coin and ad
// marks, the gear, sound and vibration switches, the bin, close, list and no-ads marks, the
// health and attack marks and the rays behind the result titles. The units' pictures are
// renders of their models (UiSprites' unit sheet).
#include <string>
#include <vector>

class UiSprites;

// Every name of `icons` must be one the painter knows ("coin", "ad", "gear", "soundOn",
// "soundOff", "vibrationOn", "vibrationOff", "bin", "close", "list", "noads", "health",
// "attack", "rays", "badge"); unknown names get a plain disc. Adds one atlas sprite per icon
// and fills the atlas.
void PaintIcons(UiSprites& sprites, const std::vector<std::string>& icons);

// The names PaintIcons knows.
bool KnownIcon(const std::string& name);
