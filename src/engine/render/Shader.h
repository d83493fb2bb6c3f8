#pragma once

#include <string_view>

namespace engine {

// Shader parameter names are turned into small ids once, so per-frame code passes ints.
class Shader {
public:
    // The same name gives the same id for the whole program.
    static int PropertyToID(std::string_view name);
    static std::string_view PropertyName(int id);
};

} // namespace engine
