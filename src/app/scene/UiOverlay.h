#pragma once

// The screens drawn over the 3D scene: each rendered frame lays out the scene's canvases,
// paints them into the 2D draw list and draws it with the GL pass.
#include "app/data/Result.h"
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
class UiSprites;
class UnitDatabase;

class UiOverlay final : public engine::render::RenderOverlay {
public:
    // With the GL context current. `font` may be null (no texts); it, the scene and the
    // screens' sprites must outlive the overlay. Renders the units' pictures of `sprites`
    // from the catalogue's models with `renderer` first. The error is the GL's refusal of
    // the pass or the pictures.
    static designer::Result<std::unique_ptr<UiOverlay>> Create(engine::Scene& scene, UiSprites& sprites,
                                                               const UnitDatabase& database,
                                                               const engine::text::Font* font,
                                                               engine::render::RenderSystem& renderer);
    ~UiOverlay() override;

    void DrawOverlay(engine::PixelSize viewport) override;
    const engine::render::DrawList2D& lastList() const { return m_list; }
    int drawCalls() const;
    // Unit pictures rendered at creation (catalogue entries found and drawn).
    int unitPictures() const { return m_unitPictures; }

private:
    UiOverlay(engine::Scene& scene, const UiSprites& sprites, const engine::text::Font* font);
    engine::Scene& m_scene;
    const UiSprites& m_sprites;
    std::unique_ptr<engine::render::gl::Draw2DPass> m_pass;
    engine::render::DrawList2D m_list;
    engine::ui::UiPainter m_painter;
    std::vector<engine::ui::UiNode> m_nodes;
    int m_unitPictures = 0;
};

// Renders every unit picture of the sprite sheet from the unit's template in `database`: a
// fixed three-quarter view, transparent around the model. With the GL context current; the
// number drawn, or the GL's refusal.
designer::Result<int> RenderUnitPictures(UiSprites& sprites, const UnitDatabase& database,
                                         engine::render::RenderSystem& renderer);
