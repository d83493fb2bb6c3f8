#pragma once

// The X server a window test talks to: the one ./test started (SLOTFRONT_TEST_DISPLAY), or an
// Xvfb of its own for the test's lifetime. A test that finds its window by name asks for its
// own (`alone`): on a shared server another test's game window has the same name.
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class XServer {
public:
    explicit XServer(bool alone = false) {
        if (const char* d = std::getenv("SLOTFRONT_TEST_DISPLAY"); d && *d && !alone) {
            m_display = d;
            return;
        }
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x1024x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buf[32] = {};
        const ssize_t n = read(fds[0], buf, sizeof buf - 1); // the display number, once it listens
        close(fds[0]);
        if (n > 0)
            m_display = ":" + std::string(buf, size_t(n - (buf[n - 1] == '\n' ? 1 : 0)));
    }
    ~XServer() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string& display() const { return m_display; }

private:
    std::string m_display;
    pid_t m_pid = -1;
};
