/*
 * Keeps shader property names in one list for the whole program: an id is the name's index, found
 * by linear search, and stays valid because entries are never removed or reordered.
 */
#include "engine/render/Shader.h"

#include <string>
#include <vector>

namespace engine {

namespace {
std::vector<std::string>& Names() {
    static std::vector<std::string> names;
    return names;
}
} // namespace

int Shader::PropertyToID(std::string_view name) {
    auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return int(i);
    names.emplace_back(name);
    return int(names.size() - 1);
}

std::string_view Shader::PropertyName(int id) {
    const auto& names = Names();
    return id >= 0 && size_t(id) < names.size() ? std::string_view(names[size_t(id)]) : std::string_view();
}

} // namespace engine
