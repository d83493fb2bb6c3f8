#include "app/scene/UiOverlay.h"

#include "engine/core/Scene.h"
#include "engine/render/gl/Draw2DPass.h"
#include "engine/text/Font.h"
#include "ui/UiSprites.h"

UiOverlay::UiOverlay(engine::Scene& scene, const engine::text::Font* font)
    : m_scene(scene), m_font(font), m_painter(m_list, font, UiSprites::kFontTexture) {}

UiOverlay::~UiOverlay() = default;

std::unique_ptr<UiOverlay> UiOverlay::Create(engine::Scene& scene, const engine::text::Font* font,
                                             std::string& error) {
    std::unique_ptr<UiOverlay> overlay(new UiOverlay(scene, font));
    overlay->m_pass = engine::render::gl::Draw2DPass::Create(error);
    if (!overlay->m_pass)
        return nullptr;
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
    if (const UiSprites* sprites = m_scene.FindObjectOfType<UiSprites>(true))
        m_pass->SetTexture(sprites->AtlasTexture());
    m_pass->Draw(m_list);
}
