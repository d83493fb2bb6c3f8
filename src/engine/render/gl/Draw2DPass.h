#pragma once

#include "engine/render/Draw2D.h"

#include <memory>
#include <string>

namespace engine::render::gl {

// Draws a screen-space draw list: one vertex buffer streamed per frame, one draw per texture
// run, straight alpha blending, no depth. Keeps to what GLES 3.0 also has. Create it with the
// GL context current; destroy it while the context still lives.
class Draw2DPass {
public:
    // Null with `error` set when the shaders do not build.
    static std::unique_ptr<Draw2DPass> Create(std::string& error);
    ~Draw2DPass();
    Draw2DPass(const Draw2DPass&) = delete;
    Draw2DPass& operator=(const Draw2DPass&) = delete;

    // Uploads the texture the first time and whenever its revision changes.
    void SetTexture(const Texture2D& texture);
    // Draws the list over whatever the viewport holds.
    void Draw(const DrawList2D& list);
    int drawCalls() const { return m_drawCalls; }

private:
    Draw2DPass() = default;
    struct Gpu;
    std::unique_ptr<Gpu> m_gpu;
    int m_drawCalls = 0;
};

} // namespace engine::render::gl
