#include "ui/UiSprites.h"

const engine::ui::Sprite* UiSprites::Find(std::string_view name) const {
    for (const auto& s : m_sprites)
        if (s.name == name)
            return &s;
    return nullptr;
}

engine::ui::Sprite& UiSprites::Add(engine::ui::Sprite sprite) {
    for (auto& s : m_sprites)
        if (s.name == sprite.name) {
            s = std::move(sprite);
            return s;
        }
    return m_sprites.emplace_back(std::move(sprite));
}
