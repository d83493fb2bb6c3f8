/*
 * Keeps one process-wide table of layer names, built on first use, and a symmetric table of 32-bit
 * rows saying which layers collide.
 */
#include "engine/physics/Layers.h"

namespace engine {

std::array<std::string, kLayerCount>& LayerMask::names() {
    static std::array<std::string, kLayerCount> table = [] {
        std::array<std::string, kLayerCount> t;
        t[0] = "Default";
        return t;
    }();
    return table;
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty())
        return -1;
    const auto& t = names();
    for (int i = 0; i < kLayerCount; ++i)
        if (t[size_t(i)] == name)
            return i;
    return -1;
}

std::string_view LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount)
        return {};
    // The view points into the table and does not outlast a renaming of that layer.
    return names()[size_t(layer)];
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    std::uint32_t mask = 0;
    for (std::string_view n : layerNames)
        if (const int layer = NameToLayer(n); layer >= 0)
            mask |= 1u << layer;
    return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < kLayerCount)
        names()[size_t(layer)] = std::move(name);
}

void LayerMask::ResetNames() {
    auto& t = names();
    t.fill({});
    t[0] = "Default";
}

void CollisionMatrix::Set(int a, int b, bool collide) {
    // Both rows change so that Collides(a, b) equals Collides(b, a). Set(1, 3, false) clears bit 3
    // of row 1 and bit 1 of row 3.
    const size_t ia = Index(a), ib = Index(b);
    if (collide) {
        m_rows[ia] |= 1u << ib;
        m_rows[ib] |= 1u << ia;
    } else {
        m_rows[ia] &= ~(1u << ib);
        m_rows[ib] &= ~(1u << ia);
    }
}

} // namespace engine
