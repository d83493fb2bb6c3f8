#pragma once

// What the scene builders share while they assemble the game scene from designer data.
// Each area adds its objects in its own builder (src/app/scene/Build*.cpp); GameScene.cpp
// calls them in start-up order.
#include <filesystem>
#include <memory>

namespace engine {
class Scene;
}
struct GameChannels;

struct GameContext {
    engine::Scene* scene = nullptr;
    // One asset per channel name; every component field of that name points into it.
    GameChannels* channels = nullptr;
    // Root of the designer data (data/ in the source tree unless overridden).
    std::filesystem::path dataDir;
    bool headless = true;
};
