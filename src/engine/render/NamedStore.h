#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine::render {

// Items with a `name`, held in the order they were added and looked up by that name. Ids are
// indices that stay valid: adding an item under a name already held replaces it in place, so
// whatever was found before still points at the same entry.
template <class T, class Id = std::uint16_t> class NamedStore {
public:
    static constexpr Id kNone = 0xffff;

    Id Add(T item) {
        if (const Id existing = Find(item.name); existing != kNone) {
            m_items[existing] = std::move(item);
            return existing;
        }
        const auto id = Id(m_items.size());
        m_byName.emplace(item.name, id);
        m_items.push_back(std::move(item));
        return id;
    }
    Id Find(std::string_view name) const {
        const auto it = m_byName.find(name);
        return it == m_byName.end() ? kNone : it->second;
    }
    const T& Get(Id id) const { return m_items[id]; }
    std::size_t size() const { return m_items.size(); }
    const std::vector<T>& items() const { return m_items; }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::vector<T> m_items;
    std::unordered_map<std::string, Id, Hash, std::equal_to<>> m_byName;
};

} // namespace engine::render
