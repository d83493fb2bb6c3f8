/*
 * Layer names live in the current world's data and are fetched through World::Current() on every
 * call, so the answers depend on which world is current. Collision rules are separate: each
 * CollisionMatrix holds its own rows.
 */
#include "engine/physics/Layers.h"

#include "engine/core/World.h"

namespace engine {

namespace {
// The names the current world's data gave its layers.
struct LayerNames {
    std::array<std::string, kLayerCount> table;
    LayerNames() { table[0] = "Default"; }
};
} // namespace

std::array<std::string, kLayerCount>& LayerMask::names() {
    return World::Current().Get<LayerNames>().table;
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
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
    // The view points into the table, so renaming the layer or resetting the names invalidates it.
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
    // Out-of-range layers fall back to 0: Set(40, 3, false) parts layers 0 and 3.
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
