#include "engine/core/SafeFile.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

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

const char* KindOf(mode_t mode) {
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

template <class Buffer>
Read ReadInto(const fs::path& path, std::size_t maxBytes, Buffer& out, std::string* why, Links links) {
    out.clear();
    const std::string name = path.string();
    // O_NONBLOCK: a FIFO in the file's place opens at once (and is refused below) instead
    // of waiting for a writer. O_NOFOLLOW: a link there is not ours to follow.
    const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
    Fd f(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | noFollow));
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

fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

constexpr std::string_view kTempInfix = ".tmp-";
constexpr std::size_t kTempSuffix = 6; // mkstemp's XXXXXX
constexpr std::string_view kAsideInfix = ".unreadable-";

// Temporary files of earlier writes that were killed before their rename. Only regular
// files with our exact pattern go; anything else in the folder is left alone.
void RemoveStaleTemps(const fs::path& path) {
    const std::string prefix = path.filename().string() + std::string(kTempInfix);
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + kTempSuffix || !name.starts_with(prefix))
            continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode))
            ::unlink(it->path().c_str());
    }
}

struct Marks {
    std::mutex mutex;
    std::map<std::string, std::string> why; // path -> reason
};
Marks& TheMarks() {
    static Marks m;
    return m;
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

std::vector<fs::path> MovedAside(const fs::path& path) {
    const std::string prefix = path.filename().string() + std::string(kAsideInfix);
    std::vector<fs::path> found;
    std::error_code ec;
    for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().filename().string().starts_with(prefix))
            found.push_back(it->path());
    // By stamp, then by the "-N" of later copies made within the same second.
    const auto key = [&](const fs::path& p) {
        const std::string rest = p.filename().string().substr(prefix.size());
        const std::size_t dash = rest.find('-');
        long n = 1;
        if (dash != std::string::npos)
            n = std::strtol(rest.c_str() + dash + 1, nullptr, 10);
        return std::pair(rest.substr(0, dash), n);
    };
    std::sort(found.begin(), found.end(),
              [&](const fs::path& a, const fs::path& b) { return key(a) < key(b); });
    return found;
}

std::optional<fs::path> MoveAside(const fs::path& path, int keep) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return std::nullopt;
    const std::string stamp = UtcStamp();
    const std::string base = path.string() + std::string(kAsideInfix) + stamp;
    // A later copy within the same second takes the next "-N" after the highest one there,
    // so that names keep sorting in the order the copies were made.
    long last = 0;
    const std::string prefix = path.filename().string() + std::string(kAsideInfix) + stamp;
    for (const fs::path& p : MovedAside(path)) {
        const std::string name = p.filename().string();
        if (name == prefix)
            last = std::max(last, 1L);
        else if (name.starts_with(prefix + "-"))
            last = std::max(last, std::strtol(name.c_str() + prefix.size() + 1, nullptr, 10));
    }
    std::string target = last ? base + "-" + std::to_string(last + 1) : base;
    if (::lstat(target.c_str(), &st) == 0)
        return std::nullopt; // not ours to replace
    if (::rename(path.c_str(), target.c_str()) != 0)
        return std::nullopt;
    std::vector<fs::path> copies = MovedAside(path);
    const std::size_t keepCount = static_cast<std::size_t>(std::max(keep, 1));
    for (std::size_t i = 0; i + keepCount < copies.size(); ++i) {
        std::error_code ec;
        fs::remove_all(copies[i], ec); // a link goes, never what it points to
    }
    return fs::path(target);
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
            Log::Warning(path.string() + " could not be read (" + why + "); kept as " + kept->string() +
                         " before writing a new one");
    }
    RemoveStaleTemps(path);
    std::string temp = path.string() + std::string(kTempInfix) + std::string(kTempSuffix, 'X');
    std::error_code ec;
    {
        // mkostemp opens with O_CREAT | O_EXCL: a link or FIFO planted under the name is
        // never opened, and two writers never share a file.
        Fd f(::mkostemp(temp.data(), O_CLOEXEC));
        if (f.fd < 0)
            return LastError();
        if (::fchmod(f.fd, 0644) != 0)
            ec = LastError();
        if (!ec)
            ec = WriteAll(f.fd, bytes.data(), bytes.size());
        if (!ec && ::fsync(f.fd) != 0)
            ec = LastError();
        if (!ec && ::close(f.Release()) != 0)
            ec = LastError();
    }
    // rename replaces a file, a link or a FIFO at the target itself; a directory there
    // makes it fail, and the directory is left as it is.
    if (!ec && ::rename(temp.c_str(), path.c_str()) != 0)
        ec = LastError();
    if (ec) {
        ::unlink(temp.c_str());
        return ec;
    }
    // Make the rename itself durable.
    Fd d(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.fd >= 0)
        ::fsync(d.fd);
    return {};
}

std::error_code Replace(const fs::path& path, std::string_view text) {
    return Replace(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

} // namespace engine::SafeFile
