#pragma once

// The screens drawn over the 3D scene: each rendered frame lays out the scene's canvases,
// paints them into the 2D draw list and draws it with the GL pass.
#include "engine/render/Draw2D.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiPainter.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Scene;
namespace text {
class Font;
}
namespace render::gl {
class Draw2DPass;
}
} // namespace engine

class UiOverlay final : public engine::render::RenderOverlay {
public:
    // With the GL context current. `font` may be null (no texts); it and the scene must
    // outlive the overlay. Null with `error` set when the GL refuses the pass.
    static std::unique_ptr<UiOverlay> Create(engine::Scene& scene, const engine::text::Font* font,
                                             std::string& error);
    ~UiOverlay() override;

    void DrawOverlay(engine::PixelSize viewport) override;
    const engine::render::DrawList2D& lastList() const { return m_list; }
    int drawCalls() const;

private:
    UiOverlay(engine::Scene& scene, const engine::text::Font* font);
    engine::Scene& m_scene;
    const engine::text::Font* m_font;
    std::unique_ptr<engine::render::gl::Draw2DPass> m_pass;
    engine::render::DrawList2D m_list;
    engine::ui::UiPainter m_painter;
    std::vector<engine::ui::UiNode> m_nodes;
};
