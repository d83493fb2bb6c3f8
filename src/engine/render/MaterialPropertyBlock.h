#pragma once

#include "engine/core/MathUtil.h"

#include <array>
#include <optional>

namespace engine {

// Per-renderer overrides of shader parameters, so that many renderers share one material.
// Holds a few entries inline: setting values never allocates.
class MaterialPropertyBlock {
public:
    static constexpr int kCapacity = 8;

    // Returns false (and changes nothing) when the block is full.
    bool SetFloat(int id, float value) { return Set(id, Vec4(value, 0.f, 0.f, 0.f)); }
    bool SetColor(int id, Vec4 rgba) { return Set(id, rgba); }
    std::optional<float> GetFloat(int id) const;
    std::optional<Vec4> GetColor(int id) const;
    bool HasProperty(int id) const { return Find(id) >= 0; }
    int count() const { return m_count; }
    void Clear() { m_count = 0; }

private:
    struct Entry {
        int id = -1;
        Vec4 value{0.f};
    };
    bool Set(int id, Vec4 value);
    int Find(int id) const;

    std::array<Entry, kCapacity> m_entries{};
    int m_count = 0;
};

} // namespace engine
