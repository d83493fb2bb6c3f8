#pragma once

#include "app/AfterFrameHook.h"
#include "app/scene/BuildAds.h"
#include "engine/render/Camera.h"

#include <optional>
#include <string>

struct GameRunOptions {
    bool headless = true;
    long frames = -1;
    // The simulated ads network; none without it.
    std::optional<AdsOptions> ads;
    bool tutorial = true;
    engine::PixelSize windowSize{540, 960}; // --window WxH
    AfterFrameHookFactory afterFrame;       // --trace FILE (the window only)
};

// Builds the game scene from designer data and runs it until quit or the frame budget.
int RunGame(const GameRunOptions& options);
