#pragma once

#include "engine/render/RenderBackend.h"
#include "engine/render/RenderStage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine::text {
class Font;
}

namespace engine::render::gl {

// Draws frame lists with OpenGL 3.3 core (and nothing that GLES 3.0 lacks): one static
// vertex buffer holding every mesh, one streamed instance buffer, and one instanced draw per
// run of equal (material, mesh) keys after sorting. World texts go last, as distance-field
// glyph quads in one draw. Needs the window's context current for its whole life.
class GlRenderBackend final : public RenderBackend {
public:
    // Compiles the shaders and uploads the meshes; null with `error` set when the driver
    // refuses a shader. `font` may be null (texts are then skipped); it must outlive this.
    static std::unique_ptr<GlRenderBackend> Create(const RenderAssets& assets, const text::Font* font,
                                                   std::string& error);
    ~GlRenderBackend() override;

    void Draw(const FrameList& frame) override;
    int drawCalls() const override { return m_drawCalls; }

    struct Impl;
    explicit GlRenderBackend(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> m_impl;
    int m_drawCalls = 0;
};

} // namespace engine::render::gl
