#pragma once

// The renderer's assets for the game's designer data: every unit's models, the field, the
// slots, the flags' poles and the bases, and the materials they draw with.
#include "app/data/DesignerData.h"
#include "engine/render/RenderStage.h"
#include "presentation/models/ModelStyle.h"

#include <filesystem>
#include <memory>
#include <string>

std::unique_ptr<engine::render::RenderAssets> BuildRenderAssets(const designer::DesignerData& data,
                                                                models::ModelStyle style);

namespace engine::render {
class RenderSystem;
}
namespace engine::text {
class Font;
}

// Everything the window (or a screenshot) needs to draw the game: the renderer with the
// game's models and the floating texts' font, which it owns. Make it with the window's GL
// context current; `dataDir` holds models.json. The error is one line naming the file and
// field, or the GL's complaint; a missing font only costs the floating texts (`fontError`
// says why).
struct GameRenderer {
    std::unique_ptr<engine::text::Font> font;
    std::unique_ptr<engine::render::RenderSystem> system;
    std::string fontError;

    GameRenderer();
    ~GameRenderer();
};
designer::Result<std::unique_ptr<GameRenderer>> CreateGameRenderer(const designer::DesignerData& data,
                                                                   const std::filesystem::path& dataDir);
