#include "engine/render/Shader.h"

#include <deque>
#include <mutex>
#include <string>

namespace engine {

namespace {
// One table for the process, not per world: ids are kept in function-local constants, so a
// name must mean the same id in every world. Entries are never changed or removed; a deque
// keeps the names where they are as it grows, for the views PropertyName hands out.
struct Names {
    std::mutex mutex;
    std::deque<std::string> names;
};
Names& Table() {
    static Names table;
    return table;
}
} // namespace

int Shader::PropertyToID(std::string_view name) {
    Names& t = Table();
    const std::lock_guard lock(t.mutex);
    for (size_t i = 0; i < t.names.size(); ++i)
        if (t.names[i] == name)
            return int(i);
    t.names.emplace_back(name);
    return int(t.names.size() - 1);
}

std::string_view Shader::PropertyName(int id) {
    Names& t = Table();
    const std::lock_guard lock(t.mutex);
    return id >= 0 && size_t(id) < t.names.size() ? std::string_view(t.names[size_t(id)]) : std::string_view();
}

} // namespace engine
