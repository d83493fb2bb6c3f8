/*
 * Claims a data folder by opening a lock file in it, taking a non-blocking exclusive flock and
 * keeping the descriptor in per-world state. The claim lasts while that descriptor stays open, so
 * it ends when another folder is claimed or the world's state is destroyed. A lock file that
 * cannot be opened or is not a regular file lets the run go on without a claim; a lock held
 * elsewhere gives a message with the holder's process id.
 */
#include "engine/core/DataDir.h"

#include "engine/core/MessageText.h"
#include "engine/core/World.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::DataDir {

namespace fs = std::filesystem;

namespace {

struct Held {
    int fd = -1;
    fs::path dir;
    ~Held() {
        if (fd >= 0)
            ::close(fd);
    }
};

// The folder the current world writes its saves in; each world claims its own.
Held& TheHeld() {
    return World::Current().Get<Held>();
}

bool IsLink(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The process id the holder wrote into the lock file, for the message.
std::string HolderText(int fd, const fs::path& dir) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    std::string pid(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' '))
        pid.pop_back();
    const bool digits = !pid.empty() && pid.find_first_not_of("0123456789") == std::string::npos;
    return ShownPath(dir.string()) + " is in use by another slotfront" +
           (digits ? " (process " + pid + ")" : "") + "; one run at a time may write its saves";
}

} // namespace

std::string Claim(const fs::path& dir) {
    for (const fs::path& p : {dir, dir / "bin"})
        if (IsLink(p))
            return ShownPath(p.string()) +
                   " is a symbolic link; saves are never read or written through links";
    Held& held = TheHeld();
    // A second open of the same file would conflict with this process's own flock, so a folder
    // already held returns early.
    if (held.fd >= 0 && held.dir == dir)
        return {};
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path file = dir / kLockName;
    const int fd =
        ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0)
        return {}; // nothing can be written there either; the saves say so
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {};
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        std::string why = err == EWOULDBLOCK ? HolderText(fd, dir) : std::string();
        ::close(fd);
        return why;
    }
    // Written only once the lock is held: truncating at open would wipe the id that a refused run
    // reads.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    // The old lock goes only after the new one is taken, so a refused claim leaves the earlier
    // folder held.
    if (held.fd >= 0)
        ::close(held.fd);
    held.fd = fd;
    held.dir = dir;
    return {};
}

} // namespace engine::DataDir
