#pragma once

// The names keys go by in text: play scripts press them by these names ("Space",
// "KeypadPlus", "Q"). A game pad's buttons have none.
#include "engine/input/InputTypes.h"

#include <optional>
#include <string_view>

namespace engine {

// The key called `name` (case matters), or nothing.
std::optional<Key> KeyByName(std::string_view name);

} // namespace engine
