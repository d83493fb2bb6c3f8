#pragma once

#include "app/AfterFrameHook.h"
#include "app/scene/BuildAds.h"
#include "engine/render/Camera.h"

#include <optional>
#include <string>

struct WindowedGameOptions {
    engine::PixelSize size{540, 960}; // portrait, a phone's shape
    long frames = -1;                 // -1: until the window closes or a quit signal
    std::optional<AdsOptions> ads;    // the simulated ads network
    bool tutorial = true;
    AfterFrameHookFactory afterFrame; // the tools' look at each frame (the trace), or none
};

class GameSession;

// The game in a window, with sound, rumble, the mouse as a finger and real touches: opens
// the window first (no display: one line, status 1, nothing written), builds the scene from
// designer data and plays it at 30 frames a second until the window closes or a quit signal
// comes. Focus loss and minimising are the application's pause (the save point).
int RunWindowedGame(const WindowedGameOptions& options);

// The desktop's loop: the session's frames at the rate the game asks for (30 a second),
// sleeping while the window is paused, until a quit or `frames` frames (-1: no limit).
void RunDesktopLoop(GameSession& session, long frames);
