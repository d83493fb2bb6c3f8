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
    // Null and a message when the file cannot be opened for appending.
    static std::unique_ptr<WindowTrace> Open(const std::filesystem::path& path, std::string& error);
    ~WindowTrace();
    WindowTrace(const WindowTrace&) = delete;
    WindowTrace& operator=(const WindowTrace&) = delete;

    // After a frame: `height` is the drawable's (window pixels run down from the top),
    // `seconds` the real time since the window opened.
    void AfterFrame(GameWorld& world, int height, double seconds);

private:
    explicit WindowTrace(std::FILE* file) : m_file(file) {}
    std::FILE* m_file;
    std::string m_last;
};
