#include "game/save/FileIO.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// Closes on every path out.
struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
    int Release() {
        const int f = fd;
        fd = -1;
        return f;
    }
};

bool SetError(std::string* error, std::string message) {
    if (error)
        *error = std::move(message);
    return false;
}

std::error_code WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

} // namespace

bool FileIO::ReadAllBytes(const std::string& filePath, std::vector<std::uint8_t>& out, std::string* error) {
    out.clear();
    // Non-blocking so that a FIFO or device in the file's place cannot hang the game.
    Fd f(::open(filePath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (f.fd < 0)
        return SetError(error, "cannot open " + filePath + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(f.fd, &st) != 0)
        return SetError(error, "cannot read " + filePath + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return SetError(error, filePath + " is not a regular file");
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes)
        return SetError(error, filePath + " is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            // The file may have grown since fstat; read on up to the limit.
            if (out.size() >= kMaxFileBytes + 1)
                break;
            out.resize(std::min(out.size() + 4096, kMaxFileBytes + 1));
        }
        const ssize_t n = ::read(f.fd, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            out.clear();
            return SetError(error, "cannot read " + filePath + ": " + std::strerror(errno));
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    if (done > kMaxFileBytes) {
        out.clear();
        return SetError(error, filePath + " is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    }
    return true;
}

std::error_code FileIO::WriteAllBytesAtomic(const std::string& filePath,
                                            std::span<const std::uint8_t> bytes) {
    // A fixed temp name: a write killed midway leaves at most this one stray file, which
    // the next save truncates and reuses.
    const std::string temp = filePath + ".tmp";
    std::error_code ec;
    {
        Fd f(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (f.fd < 0)
            return LastError();
        ec = WriteAll(f.fd, bytes);
        if (!ec && ::fsync(f.fd) != 0)
            ec = LastError();
        if (!ec && ::close(f.Release()) != 0)
            ec = LastError();
    }
    if (!ec && ::rename(temp.c_str(), filePath.c_str()) != 0)
        ec = LastError();
    if (ec) {
        ::unlink(temp.c_str());
        return ec;
    }
    // Make the rename itself durable.
    const std::filesystem::path parent = std::filesystem::path(filePath).parent_path();
    const std::string dir = parent.empty() ? std::string(".") : parent.string();
    Fd d(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.fd >= 0)
        ::fsync(d.fd);
    return {};
}

std::error_code FileIO::DeleteFile(const std::string& filePath) {
    std::error_code ec;
    std::filesystem::remove(filePath, ec);
    return ec;
}
