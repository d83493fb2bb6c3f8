/*
 * Draws the interface over the scene and prepares the unit pictures it shows. Create runs once: it
 * renders the unit models into the sprite store's cells, makes the 2D pass and gives it the font
 * atlas. After that DrawOverlay turns the scene's canvases into nodes, the nodes into a draw list,
 * and the list into draw calls.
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

// The painter writes into m_list, the same list that DrawOverlay clears beforehand and passes on
// afterwards.
UiOverlay::UiOverlay(engine::Scene& scene, const UiSprites& sprites, const engine::text::Font* font)
    : m_scene(scene), m_sprites(sprites), m_painter(m_list, font, UiSprites::kFontTexture) {}

UiOverlay::~UiOverlay() = default;

// Returns how many pictures were drawn, which may be fewer than there are cells. Only a failure to
// create the icon renderer is an error; with no cells wanted, none is created.
designer::Result<int> RenderUnitPictures(UiSprites& sprites, const UnitDatabase& database,
                                         engine::render::RenderSystem& renderer) {
    if (sprites.unitPictures().empty())
        return 0;
    std::string error;
    // Two samples a side: smooth edges; four look the same on screen and cost three times
    // as much on a software rasteriser (90 against 255 ms for sixteen pictures).
    std::unique_ptr<engine::render::gl::IconRenderer> icons =
        engine::render::gl::IconRenderer::Create(UiSprites::kUnitCell, 2, error);
    if (!icons)
        return designer::Error{{}, {}, error};
    sprites.PrepareUnitSheet(); // a unit without a template keeps a transparent cell
    engine::render::FrameList frame;
    // Four bytes per pixel, so a cell 64 wide would take 16384 bytes. The buffer and the frame are
    // reused from one unit to the next.
    std::vector<std::uint8_t> pixels(std::size_t(UiSprites::kUnitCell) * UiSprites::kUnitCell * 4u);
    const engine::render::IconView view;
    int drawn = 0;
    for (std::size_t i = 0; i < sprites.unitPictures().size(); ++i) {
        const Unit* unit = database.GetUnitReference(sprites.unitPictures()[i].unitId);
        if (!unit)
            continue;
        const engine::render::IconModel model =
            engine::render::CollectIconModel(unit->gameObject(), renderer.assets());
        if (model.empty())
            continue;
        engine::render::BuildIconFrame(model, renderer.assets(), view, icons->drawnPixels(), frame);
        // A failed render skips the copy below, so the previous unit's pixels left in the buffer
        // do not land in this cell.
        if (!icons->Render(renderer.backend(), frame, pixels))
            continue;
        // The cell index is `i` and not the running count: if the second of three units has no
        // template, cells 0 and 2 are filled and `drawn` is 2.
        sprites.SetUnitPixels(i, pixels);
        ++drawn;
    }
    return drawn;
}

designer::Result<std::unique_ptr<UiOverlay>> UiOverlay::Create(engine::Scene& scene, UiSprites& sprites,
                                                               const UnitDatabase& database,
                                                               const engine::text::Font* font,
                                                               engine::render::RenderSystem& renderer) {
    std::unique_ptr<UiOverlay> overlay(new UiOverlay(scene, sprites, font));
    designer::Result<int> pictures = RenderUnitPictures(sprites, database, renderer);
    if (!pictures)
        return pictures.error();
    overlay->m_unitPictures = *pictures;
    std::string error;
    overlay->m_pass = engine::render::gl::Draw2DPass::Create(error);
    // An overlay is handed out only with a working pass, so DrawOverlay uses m_pass without a
    // check.
    if (!overlay->m_pass)
        return designer::Error{{}, {}, error};
    // The font atlas is set once here, unlike the two sprite textures, which DrawOverlay sets on
    // each call.
    if (font)
        overlay->m_pass->SetTexture(
            {UiSprites::kFontTexture, font->atlasWidth(), font->atlasHeight(), 1, 1, font->atlas()});
    return overlay;
}

int UiOverlay::drawCalls() const {
    return m_pass ? m_pass->drawCalls() : 0;
}

void UiOverlay::DrawOverlay(engine::PixelSize viewport) {
    // The order matters: layout fills m_nodes, the list is emptied at the viewport's size,
    // painting fills it from the nodes, and the textures are set before the draw that uses them.
    engine::ui::LayoutCanvases(m_scene, m_nodes);
    m_list.Clear({float(viewport.width), float(viewport.height)});
    m_painter.Paint(m_nodes);
    m_pass->SetTexture(m_sprites.AtlasTexture());
    m_pass->SetTexture(m_sprites.UnitTexture());
    m_pass->Draw(m_list);
}
