#pragma once

// A small file system of the test's own, to fill up or make read-only: a tmpfs mounted over a
// folder for the object's life (needs root; else error() says why and the test skips).
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace reliability {

class Tmpfs {
public:
    Tmpfs(const std::filesystem::path& at, const std::string& options) : m_at(at) {
        std::filesystem::create_directories(at);
        if (::mount("tmpfs", at.c_str(), "tmpfs", 0, options.c_str()) != 0)
            m_error = std::strerror(errno);
    }
    ~Tmpfs() {
        if (m_error.empty())
            ::umount2(m_at.c_str(), MNT_DETACH);
    }
    Tmpfs(const Tmpfs&) = delete;
    Tmpfs& operator=(const Tmpfs&) = delete;

    // Empty when mounted.
    const std::string& error() const { return m_error; }
    bool MakeReadOnly() const {
        return ::mount(nullptr, m_at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Takes every byte left, down to the last block, with a file named "filler".
    void Fill() const {
        const int fd = ::open((m_at / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const std::string block(4096, 'x');
        while (fd >= 0 && ::write(fd, block.data(), block.size()) > 0) {
        }
        for (std::size_t n = 2048; fd >= 0 && n > 0; n /= 2)
            while (::write(fd, block.data(), n) > 0) {
            }
        if (fd >= 0)
            ::close(fd);
    }
    // What is in it besides the filler.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_at))
            if (e.path().filename() != "filler")
                names.insert(e.path().filename().string());
        return names;
    }

private:
    std::filesystem::path m_at;
    std::string m_error;
};

} // namespace reliability
