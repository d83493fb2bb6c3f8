#pragma once

#include "engine/render/Draw2D.h"
#include "engine/ui/Sprite.h"
#include "foundation/SceneSingleton.h"

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Every sprite the screens use, by name: rounded boxes described by their shape, icons
// painted by code into one RGBA atlas at start-up (SpriteArt.cpp), and the units' pictures on
// a sheet of their own. The sheet starts transparent: whoever has a GPU renders the units'
// models into it (the window's and the screenshot's overlay); headless runs keep the sprites
// (the screens' logic only hands them around) without pixels.
class UiSprites : public SceneSingleton<UiSprites> {
public:
    static constexpr engine::render::TextureId kAtlasTexture = 2;
    static constexpr engine::render::TextureId kFontTexture = 1;
    static constexpr engine::render::TextureId kUnitTexture = 3;
    static constexpr int kUnitCell = 256;
    static constexpr int kUnitColumns = 4;

    // One unit's cell of the unit sheet: its sprite and the catalogue entry it shows.
    struct UnitPicture {
        std::string sprite;
        std::string unitId;
        int x0 = 0, y0 = 0; // the cell's bottom-left pixel
    };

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

    // Lays out the unit sheet with one transparent cell per (sprite name, unit id) and adds
    // their sprites; a name given twice keeps its first cell. The sheet's pixels exist only
    // once someone draws into it (PrepareUnitSheet): headless runs never hold them.
    void SetUnitPictures(const std::vector<std::pair<std::string, std::string>>& pictures);
    const std::vector<UnitPicture>& unitPictures() const { return m_unitPictures; }
    // Makes the sheet's pixels, every cell transparent (once).
    void PrepareUnitSheet();
    // Copies a kUnitCell-square RGBA picture (rows from v = 0) into picture `index`'s cell.
    void SetUnitPixels(std::size_t index, std::span<const std::uint8_t> rgba);
    engine::render::Texture2D UnitTexture() const {
        return {kUnitTexture, m_unitWidth, m_unitHeight, 4, m_unitRevision, m_unitSheet};
    }

private:
    std::deque<engine::ui::Sprite> m_sprites;
    std::vector<UnitPicture> m_unitPictures;
    int m_unitWidth = 0, m_unitHeight = 0;
    std::vector<std::uint8_t> m_unitSheet;
    std::uint32_t m_unitRevision = 0;
};
