#pragma once

// The game in a web page. The browser owns the main loop: the page calls back once per
// display refresh, and the game runs a frame at its own rate from there. Everything a frame
// needs lives on the heap, held by the loop, since main returns before the first frame.
#include "engine/fx/Haptics.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Window;
}

namespace engine::platform {
class WindowEvents;
}

namespace engine::platform::web {

// What the page's loop plays.
class PageGame {
public:
    virtual ~PageGame() = default;
    // One frame of `seconds` of game time: the window's events, the scene, sound, drawing.
    virtual void Frame(float seconds) = 0;
    // The window the game draws into (its canvas is fitted to the page before each frame).
    virtual Window& window() = 0;
    // The window's event pump: the page's own visibility reaches the game through it.
    virtual WindowEvents& events() = 0;
    // The game's state as one JSON line, for the page's test hook.
    virtual std::string StateJson() = 0;
    // The storage the saves live in was refused: tell the player (once).
    virtual void StorageRefused(std::string_view reason) = 0;
};

// Hands the game to the page's loop and returns at once (main may return then). The game
// runs until it quits (the pause panel's Quit), when it is destroyed (its exit saves), the
// saves are copied to lasting storage and the page says the game has stopped.
void RunInPage(std::unique_ptr<PageGame> game);

// The phone's vibrator through the browser's vibration call, where there is one (phones
// mostly; desktop browsers and some phone browsers have none, and then nothing happens).
class BrowserHapticsBackend final : public HapticsBackend {
public:
    void Initialize() override;
    void Vibrate(int milliseconds) override;
    bool hasVibrator() const { return m_vibrator; }

private:
    bool m_vibrator = false;
};

} // namespace engine::platform::web
