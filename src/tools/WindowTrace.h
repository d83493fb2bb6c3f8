#pragma once

// The window's screens as data, for tools that play the window with a mouse: one JSON line
// appended whenever what the player could see or press changes (buttons with their centres
// in window pixels, panels, coins, the level, the slots with their units and centres).
#include "app/AfterFrameHook.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

class WindowTrace final : public AfterFrameHook {
public:
    // Null and a message when the file cannot be opened for appending (a FIFO or device there
    // is refused: a trace must never block the window).
    static std::unique_ptr<WindowTrace> Open(const std::filesystem::path& path, std::string& error);
    ~WindowTrace() override;
    // A line could not be written: said once on standard error, and the trace stops there.
    bool failed() const override { return m_failed; }
    WindowTrace(const WindowTrace&) = delete;
    WindowTrace& operator=(const WindowTrace&) = delete;

    void AfterFrame(GameWorld& world, int height, double seconds) override;

private:
    WindowTrace(std::FILE* file, std::string shownPath) : m_file(file), m_shownPath(std::move(shownPath)) {}
    std::FILE* m_file;
    std::string m_shownPath;
    std::string m_last;
    bool m_failed = false;
};
