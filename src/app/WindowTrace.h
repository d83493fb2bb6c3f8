#pragma once

// The window's screens as data, for tools that play the window with a mouse: one JSON line
// appended whenever what the player could see or press changes (buttons with their centres
// in window pixels, panels, coins, the level, the slots with their units and centres).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

struct GameWorld;

class WindowTrace {
public:
    // Null and a message when the file cannot be opened for appending (a FIFO or device there
    // is refused: a trace must never block the window).
    static std::unique_ptr<WindowTrace> Open(const std::filesystem::path& path, std::string& error);
    ~WindowTrace();
    // A line could not be written: said once on standard error, and the trace stops there.
    bool failed() const { return m_failed; }
    WindowTrace(const WindowTrace&) = delete;
    WindowTrace& operator=(const WindowTrace&) = delete;

    // After a frame: `height` is the drawable's (window pixels run down from the top),
    // `seconds` the real time since the window opened.
    void AfterFrame(GameWorld& world, int height, double seconds);

private:
    WindowTrace(std::FILE* file, std::string shownPath) : m_file(file), m_shownPath(std::move(shownPath)) {}
    std::FILE* m_file;
    std::string m_shownPath;
    std::string m_last;
    bool m_failed = false;
};
