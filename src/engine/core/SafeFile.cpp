#include "engine/core/SafeFile.h"

#include "engine/core/Log.h"
#include "engine/core/MessageText.h"
#include "engine/core/World.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace engine::SafeFile {

namespace {

namespace fs = std::filesystem;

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

Read Refuse(std::string* why, std::string message) {
    if (why)
        *why = std::move(message);
    return Read::Refused;
}

fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The folder a file of ours lives in, refused (ELOOP or ENOTDIR) when it is a link.
int OpenFolder(const fs::path& path) {
    return ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
}

template <class Buffer>
Read ReadInto(const fs::path& path, std::size_t maxBytes, Buffer& out, std::string* why, Links links) {
    out.clear();
    const std::string name = path.string();
    // O_NONBLOCK: a FIFO in the file's place opens at once (and is refused below) instead
    // of waiting for a writer. O_NOFOLLOW: a link there is not ours to follow.
    const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    // Files of ours are opened inside their folder, which may not be a link either.
    int folder = AT_FDCWD;
    Fd dir(-1);
    if (links == Links::Refuse) {
        dir.fd = OpenFolder(path);
        if (dir.fd < 0) {
            const int err = errno;
            if (err == ENOENT)
                return Read::Missing;
            if (err == ELOOP || err == ENOTDIR)
                return Refuse(
                    why, FolderOf(path).string() +
                             " is a symbolic link or no folder; save files are never read through links");
            return Refuse(why, "cannot open " + FolderOf(path).string() + ": " + std::strerror(err));
        }
        folder = dir.fd;
    }
    const std::string leaf = links == Links::Refuse ? path.filename().string() : name;
    Fd f(::openat(folder, leaf.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | noFollow));
    if (f.fd < 0) {
        const int err = errno;
        if (err == ENOENT)
            return Read::Missing;
        if (err == ELOOP && noFollow)
            return Refuse(why, name + " is a symbolic link; save files are never read through links");
        return Refuse(why, "cannot open " + name + ": " + std::strerror(err));
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0)
        return Refuse(why, "cannot read " + name + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return Refuse(why, name + " is " + KindOf(st.st_mode) + ", not a regular file");
    const auto tooLarge = [&] {
        return Refuse(why, name + " is larger than " + std::to_string(maxBytes) + " bytes");
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return tooLarge();
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    for (;;) {
        if (done == out.size()) {
            // The file may have grown since fstat; read on up to one byte past the cap.
            if (out.size() > maxBytes)
                break;
            out.resize(std::min(out.size() + 4096, maxBytes + 1));
        }
        const ssize_t n = ::read(f.fd, out.data() + done, out.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            out.clear();
            return Refuse(why, "cannot read " + name + ": " + std::strerror(err));
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    out.resize(done);
    if (done > maxBytes) {
        out.clear();
        return tooLarge();
    }
    return Read::Ok;
}

std::error_code LastError() {
    return {errno, std::generic_category()};
}

std::error_code WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return LastError();
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::size_t kTempSuffix = 6; // mkstemp's XXXXXX
constexpr std::string_view kAsideInfix = ".unreadable-";

// Per world, so that a test's stand-ins reach only the writes of its own world.
struct Durable {
    DurableCalls calls{::fsync, ::rename};
};
DurableCalls& Calls() {
    return World::Current().Get<Durable>().calls;
}

std::atomic<std::uint64_t> g_replaces{0};

bool IsTempSuffix(std::string_view s) {
    return s.size() == kTempSuffix && std::all_of(s.begin(), s.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

// Temporary files of earlier writes that died before their rename. Only regular files with
// our exact pattern go, and only when no live writer holds them (a writer keeps its
// temporary locked until the rename; the kernel drops the lock of a process that dies).
// Anything else in the folder is left alone.
void RemoveStaleTemps(int folder, const fs::path& path) {
    const std::string prefix = path.filename().string() + std::string(kTempInfix);
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix) || !IsTempSuffix(std::string_view(name).substr(prefix.size())))
            continue;
        Fd f(::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW));
        struct stat held {
        }, named{};
        if (f.fd < 0 || ::fstat(f.fd, &held) != 0 || !S_ISREG(held.st_mode))
            continue;
        if (::flock(f.fd, LOCK_EX | LOCK_NB) != 0)
            continue; // a live writer's
        // Still the file we locked under that name: then it is a dead writer's.
        if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            ::unlinkat(folder, name.c_str(), 0);
    }
}

struct Marks {
    std::mutex mutex;
    std::map<std::string, std::string> why; // path -> reason
};
// The files the current world found unreadable.
Marks& TheMarks() {
    return World::Current().Get<Marks>();
}

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

} // namespace

Read ReadRegular(const fs::path& path, std::size_t maxBytes, std::vector<std::uint8_t>& out, std::string* why,
                 Links links) {
    return ReadInto(path, maxBytes, out, why, links);
}

Read ReadRegular(const fs::path& path, std::size_t maxBytes, std::string& out, std::string* why,
                 Links links) {
    return ReadInto(path, maxBytes, out, why, links);
}

void NoteUnreadable(const fs::path& path, std::string_view why) {
    Marks& m = TheMarks();
    const std::lock_guard lock(m.mutex);
    m.why[path.string()] = std::string(why);
}

void NoteReadable(const fs::path& path) {
    Marks& m = TheMarks();
    const std::lock_guard lock(m.mutex);
    m.why.erase(path.string());
}

bool IsNotedUnreadable(const fs::path& path) {
    Marks& m = TheMarks();
    const std::lock_guard lock(m.mutex);
    return m.why.count(path.string()) != 0;
}

namespace {

// The copy's number within its second: "" for the first, the digits after the last '-'.
// Compared by length, then digit by digit, so that no number of digits can overflow.
std::string CopyNumber(std::string_view rest) {
    const std::size_t dash = rest.rfind('-');
    if (dash == std::string_view::npos)
        return "";
    std::string_view digits = rest.substr(dash + 1);
    if (digits.empty() ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "";
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    return std::string(digits);
}

struct Copy {
    fs::path path;
    std::int64_t changed = 0; // ns
    std::string number;
};

bool Older(const Copy& a, const Copy& b) {
    if (a.changed != b.changed)
        return a.changed < b.changed;
    if (a.number.size() != b.number.size())
        return a.number.size() < b.number.size();
    if (a.number != b.number)
        return a.number < b.number;
    return a.path < b.path;
}

std::vector<Copy> CopiesOf(const fs::path& path) {
    const std::string prefix = path.filename().string() + std::string(kAsideInfix);
    std::vector<Copy> found;
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        struct stat st {};
        if (!name.starts_with(prefix) || ::lstat(it->path().c_str(), &st) != 0)
            continue;
        found.push_back({it->path(), std::int64_t{st.st_ctim.tv_sec} * 1'000'000'000 + st.st_ctim.tv_nsec,
                         CopyNumber(std::string_view(name).substr(prefix.size()))});
    }
    std::sort(found.begin(), found.end(), Older);
    return found;
}

// rename that never replaces what is at `to`.
bool RenameNoReplace(const fs::path& from, const fs::path& to, bool& taken) {
    taken = false;
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) {
        taken = true;
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS)
        return false;
#endif
    // A file system without the flag, or a C library without renameat2 (the web's): check,
    // then rename.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) {
        taken = true;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace

std::vector<fs::path> MovedAside(const fs::path& path) {
    std::vector<fs::path> paths;
    for (Copy& c : CopiesOf(path))
        paths.push_back(std::move(c.path));
    return paths;
}

std::optional<fs::path> MoveAside(const fs::path& path, int keep) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    // A later copy within the same second takes the next free "-N".
    const std::string base = path.string() + std::string(kAsideInfix) + UtcStamp();
    constexpr int kTries = 1000;
    std::optional<fs::path> made;
    for (int n = 1; n <= kTries && !made; ++n) {
        const fs::path target = n == 1 ? fs::path(base) : fs::path(base + "-" + std::to_string(n));
        bool taken = false;
        if (RenameNoReplace(path, target, taken))
            made = target;
        else if (!taken)
            return std::nullopt;
    }
    if (!made)
        return std::nullopt;
    std::vector<Copy> copies = CopiesOf(path);
    std::size_t left = copies.size();
    const std::size_t keepCount = static_cast<std::size_t>(std::max(keep, 1));
    for (const Copy& c : copies) {
        if (left <= keepCount)
            break;
        if (c.path == *made)
            continue; // never the copy just made
        std::error_code ec;
        fs::remove_all(c.path, ec); // a link goes, never what it points to
        --left;
    }
    return made;
}

DurableCalls SwapDurableCalls(DurableCalls calls) {
    return std::exchange(Calls(), calls);
}

std::error_code Replace(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::string why;
    {
        Marks& m = TheMarks();
        const std::lock_guard lock(m.mutex);
        if (auto it = m.why.find(path.string()); it != m.why.end()) {
            why = it->second;
            m.why.erase(it);
        }
    }
    if (!why.empty()) {
        if (const auto kept = MoveAside(path))
            Log::Notice(ShownPath(path.string()) + " could not be read (" + why + "); kept as " +
                        ShownPath(kept->string()) + " before writing a new one");
    }
    Fd dir(OpenFolder(path));
    if (dir.fd < 0)
        return LastError(); // ELOOP for a link in the folder's place
    struct stat target {};
    if (::fstatat(dir.fd, path.filename().c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0 &&
        (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode)))
        return std::make_error_code(std::errc::operation_not_permitted); // a device is never replaced
    RemoveStaleTemps(dir.fd, path);
    std::string temp = path.string() + std::string(kTempInfix) + std::string(kTempSuffix, 'X');
    std::error_code ec;
    {
        // mkostemp opens with O_CREAT | O_EXCL: a link or FIFO planted under the name is
        // never opened, and two writers never share a file.
        Fd f(::mkostemp(temp.data(), O_CLOEXEC));
        if (f.fd < 0)
            return LastError();
        // Held until the rename: RemoveStaleTemps of another writer leaves it alone.
        (void)::flock(f.fd, LOCK_EX | LOCK_NB);
        if (::fchmod(f.fd, 0644) != 0)
            ec = LastError();
        if (!ec)
            ec = WriteAll(f.fd, bytes.data(), bytes.size());
        if (!ec && Calls().fsync(f.fd) != 0)
            ec = LastError();
        // rename replaces a file, a link or a FIFO at the target itself; a directory there
        // makes it fail, and the directory is left as it is.
        if (!ec && Calls().rename(temp.c_str(), path.c_str()) != 0)
            ec = LastError();
        if (ec)
            ::unlink(temp.c_str());
    }
    if (ec)
        return ec;
    // Make the rename itself durable.
    Calls().fsync(dir.fd);
    g_replaces.fetch_add(1, std::memory_order_relaxed);
    return {};
}

std::uint64_t ReplacesDone() {
    return g_replaces.load(std::memory_order_relaxed);
}

std::error_code Replace(const fs::path& path, std::string_view text) {
    return Replace(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

const char* KindOf(unsigned mode) {
    if (S_ISLNK(mode))
        return "a symbolic link";
    if (S_ISDIR(mode))
        return "a directory";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISSOCK(mode))
        return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    return "not a regular file";
}

} // namespace engine::SafeFile
