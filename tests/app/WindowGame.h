#pragma once

// The game in a real window on an X server, as a player starts it: its own process with a
// data directory and a window size, found by its title once its first frame is up, and
// closed the way a window manager closes it. The window tests share it.
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>

class WindowGame {
public:
    // Starts `slotfront --data-dir DIR --window SIZE EXTRA` on `display` (SDL's x11 driver)
    // and waits up to a minute for the line that says where it plays. Its standard error
    // goes to `errFile`, by default err.txt in the data directory.
    WindowGame(const std::string& display, const std::filesystem::path& dataDir,
               const std::string& size = "540x960", const std::string& extra = "",
               const std::filesystem::path& errFile = {});
    // A game still running is killed.
    ~WindowGame();
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    // The X window named Slotfront; 0 when none showed.
    unsigned long window() const { return m_window; }
    // "xdotool " on this display, for a command to follow.
    std::string Xdo() const;
    // What the game wrote to standard error so far.
    std::string err() const;

    // Sends the window manager's close and waits up to 30 s for the game to end; its exit
    // status, or -1 (a test failure) when it could not be told or did not end by itself (it is
    // killed then).
    int Close();

private:
    std::string m_display;
    std::filesystem::path m_err;
    pid_t m_pid = -1;
    unsigned long m_window = 0;
};
