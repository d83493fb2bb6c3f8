#include "tools/OutputFile.h"

#include "engine/core/SafeFile.h"
#include "tools/Options.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace output {

namespace fs = std::filesystem;

namespace {

std::string Problem(const fs::path& path, const std::string& reason) {
    return ShownPath(path.string()) + ": " + reason;
}

} // namespace

std::optional<fs::path> Target(const fs::path& path, std::string& error) {
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        // The user's own link: write the file it names (a dangling link names a new file).
        target = fs::weakly_canonical(path, ec);
        if (ec) {
            error = Problem(path, ec.message());
            return std::nullopt;
        }
    }
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        error =
            Problem(path, std::string("is ") + engine::SafeFile::KindOf(st.st_mode) + ", not a regular file");
        return std::nullopt;
    }
    return target;
}

std::string WriteWhole(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::string error;
    const std::optional<fs::path> target = Target(path, error);
    if (!target)
        return error;
    if (const std::error_code ec = engine::SafeFile::Replace(*target, bytes))
        return Problem(path, ec.message());
    return {};
}

std::string WriteWhole(const fs::path& path, std::string_view text) {
    return WriteWhole(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

std::FILE* OpenForAppend(const fs::path& path, std::string& error) {
    if (!Target(path, error))
        return nullptr;
    // O_NONBLOCK: a FIFO put there after the check opens at once (or fails) instead of
    // waiting for a reader; it is refused by the check below.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = Problem(path, std::strerror(errno));
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = Problem(path, "is not a regular file");
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "a");
    if (!file) {
        error = Problem(path, std::strerror(errno));
        ::close(fd);
    }
    return file;
}

int FinishStandardOutput(int status) {
    errno = 0;
    bool failed = std::fflush(stdout) != 0;
    int err = failed ? errno : 0;
    // A write that failed earlier leaves the error flag; its errno is gone by now.
    failed = failed || std::ferror(stdout);
    // A pipe whose reader went away polls as an error: that is the EPIPE of an earlier write.
    pollfd pipe{STDOUT_FILENO, POLLOUT, 0};
    if (failed && err == 0 && ::poll(&pipe, 1, 0) == 1 && (pipe.revents & POLLERR))
        err = EPIPE;
    if (std::fclose(stdout) != 0 && !failed) {
        failed = true;
        err = errno;
    }
    if (!failed)
        return status;
    if (err == EPIPE) // the reader went away: stopped as the pipe would have stopped it
        return status == 0 ? 128 + SIGPIPE : status;
    std::fprintf(stderr, "slotfront: standard output: %s\n", err ? std::strerror(err) : "a write failed");
    return status == 0 ? 1 : status;
}

} // namespace output
