#pragma once

#include "engine/core/Component.h"
#include "engine/render/MaterialPropertyBlock.h"

#include <string>

namespace engine {

// Draws its object's mesh with a shared material; per-renderer values travel in a property
// block. Switching the renderer off (SetEnabled(false)) hides the object. Headless nothing
// is drawn, but the state is kept for tests and for the window's renderer.
class Renderer : public Component {
public:
    std::string mesh;
    std::string material;

    // Copies the block's values into the renderer (as the GPU upload would).
    void SetPropertyBlock(const MaterialPropertyBlock& block) {
        m_block = block;
        ++m_applyCount;
    }
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = m_block; }
    const MaterialPropertyBlock& propertyBlock() const { return m_block; }
    int applyCount() const { return m_applyCount; }

private:
    MaterialPropertyBlock m_block;
    int m_applyCount = 0;
};

} // namespace engine
