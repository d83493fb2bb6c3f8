#pragma once

#include <cstdio>
#include <string_view>

namespace engine {

// Development log. The game switches it off at start; tools and tests may switch it on.
class Log {
public:
    static void SetEnabled(bool on);
    static bool enabled();
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
};

} // namespace engine
