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
namespace render {
class RenderSystem;
namespace gl {
class Draw2DPass;
}
} // namespace render
} // namespace engine

class UiOverlay final : public engine::render::RenderOverlay {
public:
    // With the GL context current. `font` may be null (no texts); it and the scene must
    // outlive the overlay. Renders the units' pictures from their models with `renderer`
    // first. Null with `error` set when the GL refuses the pass or the pictures.
    static std::unique_ptr<UiOverlay> Create(engine::Scene& scene, const engine::text::Font* font,
                                             engine::render::RenderSystem& renderer, std::string& error);
    ~UiOverlay() override;

    void DrawOverlay(engine::PixelSize viewport) override;
    const engine::render::DrawList2D& lastList() const { return m_list; }
    int drawCalls() const;
    // Unit pictures rendered at creation (catalogue entries found and drawn).
    int unitPictures() const { return m_unitPictures; }

private:
    UiOverlay(engine::Scene& scene, const engine::text::Font* font);
    engine::Scene& m_scene;
    const engine::text::Font* m_font;
    std::unique_ptr<engine::render::gl::Draw2DPass> m_pass;
    engine::render::DrawList2D m_list;
    engine::ui::UiPainter m_painter;
    std::vector<engine::ui::UiNode> m_nodes;
    int m_unitPictures = 0;
};

// Renders every unit picture of the scene's sprite sheet from the unit's template: a fixed
// three-quarter view, transparent around the model. With the GL context current; the number
// drawn, or -1 with `error` set.
int RenderUnitPictures(engine::Scene& scene, engine::render::RenderSystem& renderer, std::string& error);
