#pragma once

#include <cstdio>
#include <string_view>

namespace engine {

// Development log. The game switches it off at start; tools and tests may switch it on. The
// switch belongs to the current world.
class Log {
public:
    static void SetEnabled(bool on);
    static bool enabled();
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    // What the player must see whatever the switch says (a save that failed, a damaged file
    // kept aside): "slotfront: MESSAGE" on standard error.
    static void Notice(std::string_view message);
};

} // namespace engine
