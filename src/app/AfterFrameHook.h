#pragma once

// Something a tool attaches to the window's game that looks at each finished frame (the
// trace of the screens): the game knows only this, the tool knows the game.
#include <functional>
#include <memory>
#include <string>

struct GameWorld;

class AfterFrameHook {
public:
    virtual ~AfterFrameHook() = default;
    // After a frame is shown: `height` is the drawable's (window pixels run down from the
    // top), `seconds` the real time since the window opened.
    virtual void AfterFrame(GameWorld& world, int height, double seconds) = 0;
    // The hook could not do its work; the run ends with status 1.
    virtual bool failed() const = 0;
};

// Makes the hook once the game is set up, or returns null with `error` set (the run stops
// with that message and status 1).
using AfterFrameHookFactory = std::function<std::unique_ptr<AfterFrameHook>(std::string& error)>;
