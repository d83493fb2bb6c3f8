/*
 * Keeps the sprites in a list searched by name and lays the units' pictures out as a grid of cells
 * on one texture. SetUnitPictures fixes the grid and registers a sprite per cell, SetUnitPixels
 * copies pictures in by index, and PrepareUnitSheet allocates the pixels on first need. Each of
 * these raises the revision that UnitTexture hands out when it changes the sheet.
 */
#include "ui/UiSprites.h"

#include <algorithm>
#include <cstring>

const engine::ui::Sprite* UiSprites::Find(std::string_view name) const {
    for (const auto& s : m_sprites)
        if (s.name == name)
            return &s;
    return nullptr;
}

engine::ui::Sprite& UiSprites::Add(engine::ui::Sprite sprite) {
    for (auto& s : m_sprites)
        if (s.name == sprite.name) {
            // Assigned in place, so references given out earlier now show the new sprite; a deque
            // does not move its elements when it grows at the end.
            s = std::move(sprite);
            return s;
        }
    return m_sprites.emplace_back(std::move(sprite));
}

void UiSprites::SetUnitPictures(const std::vector<std::pair<std::string, std::string>>& pictures) {
    m_unitPictures.clear();
    for (const auto& picture : pictures) {
        const std::string& name = picture.first;
        if (std::none_of(m_unitPictures.begin(), m_unitPictures.end(),
                         [&](const UnitPicture& p) { return p.sprite == name; }))
            m_unitPictures.push_back({name, picture.second});
    }
    // At least one cell, so an empty list never divides by zero columns.
    const int count = std::max<int>(1, int(m_unitPictures.size()));
    const int columns = std::min(kUnitColumns, count);
    // Rounds up: 5 pictures give 4 columns and (5 + 3) / 4 = 2 rows, a sheet of 1024 by 512.
    const int rows = (count + columns - 1) / columns;
    m_unitWidth = columns * kUnitCell;
    m_unitHeight = rows * kUnitCell;
    // The pixels come with the first picture: headless runs never hold them.
    m_unitSheet.clear();
    ++m_unitRevision;
    for (std::size_t i = 0; i < m_unitPictures.size(); ++i) {
        UnitPicture& p = m_unitPictures[i];
        p.x0 = int(i % std::size_t(columns)) * kUnitCell;
        p.y0 = int(i / std::size_t(columns)) * kUnitCell;
        engine::ui::Sprite s;
        s.name = p.sprite;
        s.kind = engine::ui::Sprite::Kind::Atlas;
        s.texture = kUnitTexture;
        // Half a pixel inside the cell's edge, so filtered sampling does not pick up the
        // neighbouring cell.
        s.uv0 = {(float(p.x0) + 0.5f) / float(m_unitWidth), (float(p.y0) + 0.5f) / float(m_unitHeight)};
        s.uv1 = {(float(p.x0 + kUnitCell) - 0.5f) / float(m_unitWidth),
                 (float(p.y0 + kUnitCell) - 0.5f) / float(m_unitHeight)};
        s.aspect = 1.f;
        Add(std::move(s));
    }
}

void UiSprites::SetUnitPixels(std::size_t index, std::span<const std::uint8_t> rgba) {
    constexpr std::size_t row = std::size_t(kUnitCell) * 4u;
    // A picture needs 256 * 256 * 4 = 262144 bytes; a shorter one is ignored, and bytes beyond
    // that are not read.
    if (index >= m_unitPictures.size() || rgba.size() < row * std::size_t(kUnitCell))
        return;
    PrepareUnitSheet();
    const UnitPicture& p = m_unitPictures[index];
    for (int y = 0; y < kUnitCell; ++y)
        std::memcpy(&m_unitSheet[(std::size_t(p.y0 + y) * std::size_t(m_unitWidth) + std::size_t(p.x0)) * 4u],
                    &rgba[std::size_t(y) * row], row);
    ++m_unitRevision;
}

void UiSprites::PrepareUnitSheet() {
    if (m_unitSheet.empty()) {
        m_unitSheet.assign(std::size_t(m_unitWidth) * std::size_t(m_unitHeight) * 4u, 0);
        ++m_unitRevision;
    }
}
