#pragma once

#include "engine/render/Draw2D.h"
#include "engine/ui/Sprite.h"
#include "foundation/SceneSingleton.h"

#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

// Every sprite the screens use, by name: rounded boxes described by their shape and icons
// painted by code into one RGBA atlas at start-up (SpriteArt.cpp).
class UiSprites : public SceneSingleton<UiSprites> {
public:
    static constexpr engine::render::TextureId kAtlasTexture = 2;
    static constexpr engine::render::TextureId kFontTexture = 1;

    const engine::ui::Sprite* Find(std::string_view name) const;
    // Adds (or replaces) a sprite; the reference stays valid for the scene's life.
    engine::ui::Sprite& Add(engine::ui::Sprite sprite);

    int atlasWidth = 0;
    int atlasHeight = 0;
    std::vector<std::uint8_t> atlas; // RGBA, rows from v = 0
    std::uint32_t atlasRevision = 0;

    engine::render::Texture2D AtlasTexture() const {
        return {kAtlasTexture, atlasWidth, atlasHeight, 4, atlasRevision, atlas};
    }

private:
    std::deque<engine::ui::Sprite> m_sprites;
};
