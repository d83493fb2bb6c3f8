/*
 * Runs the game as a child process through a shell, waits until its redirected standard error says
 * it is playing, then looks up its X window with xdotool. The process id is the shared state: it
 * is positive while there is a child to reap, and Close sets it back to -1, so the destructor does
 * not signal or wait for the same process twice.
 */
#include "WindowGame.h"

#include "WindowClose.h"
#include "support/Files.h"
#include "support/Shell.h"

#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

} // namespace

WindowGame::WindowGame(const std::string& display, const std::filesystem::path& dataDir,
                       const std::string& size, const std::string& extra,
                       const std::filesystem::path& errFile)
    : m_display(display), m_err(errFile.empty() ? dataDir / "err.txt" : errFile) {
    std::error_code ec;
    // A test may start the game twice in one directory. An old err.txt would already hold "playing
    // in a" and end the wait below at once.
    std::filesystem::remove(m_err, ec);
    // With exec, the shell is replaced by env and env by the game, so m_pid is the game itself:
    // signals reach it and waitpid gives its own exit status. The extra arguments go in unquoted,
    // so one string can carry several.
    const std::string cmd =
        "exec env DISPLAY=" + display +
        " SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" SLOTFRONT_FIXTURES
        "/lsan-x11.supp '" SLOTFRONT_BINARY "' --data-dir '" +
        dataDir.string() + "' --window " + size + " " + extra + " 2> '" + m_err.string() + "'";
    m_pid = fork();
    if (m_pid == 0) {
        execl("/bin/sh", "sh", "-c", cmd.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (m_pid < 0)
        return;
    // The first frame is on screen when the game says where it plays.
    const auto start = Clock::now();
    while (err().find("playing in a") == std::string::npos && Clock::now() - start < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The leading 0 covers a search that finds nothing: "0" parses as 0, while "04194307" followed
    // by a newline parses as 4194307.
    m_window = std::stoul("0" + support::Output(Xdo() + "search --name '^Slotfront$' | head -1"));
}

WindowGame::~WindowGame() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

std::string WindowGame::Xdo() const {
    return "DISPLAY=" + m_display + " xdotool ";
}

std::string WindowGame::err() const {
    return support::Slurp(m_err);
}

int WindowGame::Close() {
    if (m_pid <= 0)
        return -1;
    const bool sent = m_window && SendWindowClose(m_display, m_window);
    int status = -1;
    const auto closing = Clock::now();
    while (sent && Clock::now() - closing < std::chrono::seconds(30)) {
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            // A game ended by a signal has no exit status, so it also gives -1.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << (sent ? "the game did not quit within 30 s of the window's close"
                           : "the window's close could not be sent");
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    return -1;
}
