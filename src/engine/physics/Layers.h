#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int kLayerCount = 32;
// Every layer: the default mask of queries.
inline constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

// Names of the 32 physics layers, shared by the whole process like any project setting.
// Only "Default" (layer 0) is named until the game names the rest.
class LayerMask {
public:
    // -1 for an unknown or empty name.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string_view LayerToName(int layer);
    // Bits of the named layers; unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
    static void SetLayerName(int layer, std::string name);
    // Back to "Default" alone (tests).
    static void ResetNames();

private:
    static std::array<std::string, kLayerCount>& names();
};

// Which pairs of layers collide (symmetric). Queries do not consult it: they take a mask.
class CollisionMatrix {
public:
    CollisionMatrix() { m_rows.fill(kAllLayers); }

    bool Collides(int a, int b) const { return (m_rows[Index(a)] >> Index(b)) & 1u; }
    void Set(int a, int b, bool collide);
    // Layers that `layer` collides with.
    std::uint32_t Row(int layer) const { return m_rows[Index(layer)]; }
    // Out-of-range layers read as layer 0.
    static size_t Index(int layer) { return (layer >= 0 && layer < kLayerCount) ? size_t(layer) : 0; }

private:
    std::array<std::uint32_t, kLayerCount> m_rows;
};

} // namespace engine
