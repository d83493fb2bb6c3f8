/*
 * Stores shader overrides in a small array searched linearly by id, with at most one entry per id.
 */
#include "engine/render/MaterialPropertyBlock.h"

namespace engine {

int MaterialPropertyBlock::Find(int id) const {
    for (int i = 0; i < m_count; ++i)
        if (m_entries[size_t(i)].id == id)
            return i;
    return -1;
}

bool MaterialPropertyBlock::Set(int id, Vec4 value) {
    if (const int i = Find(id); i >= 0) {
        m_entries[size_t(i)].value = value;
        return true;
    }
    // Checked after Find, so a full block still accepts new values for ids it holds.
    if (m_count == kCapacity)
        return false;
    m_entries[size_t(m_count++)] = {id, value};
    return true;
}

std::optional<float> MaterialPropertyBlock::GetFloat(int id) const {
    const int i = Find(id);
    // SetFloat stores in x; a colour read this way yields its red.
    return i >= 0 ? std::optional<float>(m_entries[size_t(i)].value.x) : std::nullopt;
}

std::optional<Vec4> MaterialPropertyBlock::GetColor(int id) const {
    const int i = Find(id);
    return i >= 0 ? std::optional<Vec4>(m_entries[size_t(i)].value) : std::nullopt;
}

} // namespace engine
