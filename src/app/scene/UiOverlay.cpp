/*
 * Fills the unit sheet with rendered pictures once, in Create, then turns the scene's canvases
 * into GL draws on each DrawOverlay call. The data goes one way: canvases are laid out into
 * m_nodes, the painter turns the nodes into entries of m_list, and m_pass draws that list. Both
 * containers are members that are refilled on each call. DrawOverlay uses m_pass without a check,
 * so an overlay is handed out only once Create has made the pass.
 */
#include "app/scene/UiOverlay.h"

#include "army/UnitDatabase.h"
#include "combat/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/IconModel.h"
#include "engine/render/gl/Draw2DPass.h"
#include "engine/render/gl/IconRenderer.h"
#include "engine/render/gl/RenderSystem.h"
#include "engine/text/Font.h"
#include "ui/UiSprites.h"

// The painter is built on m_list, so m_list must stay declared before m_painter in the class.
UiOverlay::UiOverlay(engine::Scene& scene, const engine::text::Font* font)
    : m_scene(scene), m_font(font), m_painter(m_list, font, UiSprites::kFontTexture) {}

// Defined here because the header only forward-declares Draw2DPass, and destroying the unique_ptr
// needs the complete type.
UiOverlay::~UiOverlay() = default;

int RenderUnitPictures(engine::Scene& scene, engine::render::RenderSystem& renderer, std::string& error) {
    UiSprites* sprites = scene.FindObjectOfType<UiSprites>(true);
    const UnitDatabase* database = scene.FindObjectOfType<UnitDatabase>(true);
    // Having nothing to picture counts as success: 0 lets Create go on, while -1 makes it give up.
    if (!sprites || !database || sprites->unitPictures().empty())
        return 0;
    // Two samples a side: smooth edges; four look the same on screen and cost three times
    // as much on a software rasteriser (90 against 255 ms for sixteen pictures).
    std::unique_ptr<engine::render::gl::IconRenderer> icons =
        engine::render::gl::IconRenderer::Create(UiSprites::kUnitCell, 2, error);
    if (!icons)
        return -1;
    sprites->PrepareUnitSheet(); // a unit without a template keeps a transparent cell
    engine::render::FrameList frame;
    // One cell at four bytes a pixel, reused for each picture; the cast comes first so that the
    // product is computed as size_t.
    std::vector<std::uint8_t> pixels(std::size_t(UiSprites::kUnitCell) * UiSprites::kUnitCell * 4u);
    const engine::render::IconView view;
    int drawn = 0;
    // Index i names both the catalogue entry and its cell, so a skipped picture does not shift the
    // later ones. If one of sixteen ids is unknown and the rest draw, the result is 15.
    for (std::size_t i = 0; i < sprites->unitPictures().size(); ++i) {
        const Unit* unit = database->GetUnitReference(sprites->unitPictures()[i].unitId);
        if (!unit)
            continue;
        const engine::render::IconModel model =
            engine::render::CollectIconModel(unit->gameObject(), renderer.assets());
        if (model.empty())
            continue;
        engine::render::BuildIconFrame(model, renderer.assets(), view, icons->drawnPixels(), frame);
        if (!icons->Render(renderer.backend(), frame, pixels))
            continue;
        sprites->SetUnitPixels(i, pixels);
        ++drawn;
    }
    return drawn;
}

std::unique_ptr<UiOverlay> UiOverlay::Create(engine::Scene& scene, const engine::text::Font* font,
                                             engine::render::RenderSystem& renderer, std::string& error) {
    std::unique_ptr<UiOverlay> overlay(new UiOverlay(scene, font));
    overlay->m_unitPictures = RenderUnitPictures(scene, renderer, error);
    if (overlay->m_unitPictures < 0)
        return nullptr;
    overlay->m_pass = engine::render::gl::Draw2DPass::Create(error);
    if (!overlay->m_pass)
        return nullptr;
    // The font atlas is handed over once here, unlike the sprite textures, which DrawOverlay sets
    // on each call.
    if (font)
        overlay->m_pass->SetTexture(
            {UiSprites::kFontTexture, font->atlasWidth(), font->atlasHeight(), 1, 1, font->atlas()});
    return overlay;
}

int UiOverlay::drawCalls() const {
    return m_pass ? m_pass->drawCalls() : 0;
}

void UiOverlay::DrawOverlay(engine::PixelSize viewport) {
    engine::ui::LayoutCanvases(m_scene, m_nodes);
    m_list.Clear({float(viewport.width), float(viewport.height)});
    m_painter.Paint(m_nodes);
    // Looked up on each call, so a scene without sprites still draws its list.
    if (const UiSprites* sprites = m_scene.FindObjectOfType<UiSprites>(true)) {
        m_pass->SetTexture(sprites->AtlasTexture());
        m_pass->SetTexture(sprites->UnitTexture());
    }
    m_pass->Draw(m_list);
}
