#include "engine/core/SafeFile.h"

#include "support/Files.h"

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace engine;

namespace {

class Folder {
public:
    Folder() {
        std::random_device rd;
        m_path = fs::temp_directory_path() /
                 ("slotfront-safefile-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(m_path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    fs::path operator/(const std::string& name) const { return m_path / name; }
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

void Write(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// What a save asked of the disk, in order.
std::vector<std::string> g_calls;
std::string g_target;

int RecordFsync(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    g_calls.push_back(S_ISDIR(st.st_mode) ? "fsync folder" : "fsync file of " + std::to_string(st.st_size));
    return ::fsync(fd);
}

int RecordRename(const char* from, const char* to) {
    const std::string f = fs::path(from).filename().string();
    g_calls.push_back(std::string("rename ") + (f.starts_with(g_target + ".tmp-") ? "temporary" : f) +
                      " to " + fs::path(to).filename().string());
    return ::rename(from, to);
}

class RecordedCalls {
public:
    explicit RecordedCalls(const std::string& target)
        : m_old(SafeFile::SwapDurableCalls({RecordFsync, RecordRename})) {
        g_calls.clear();
        g_target = target;
    }
    ~RecordedCalls() { SafeFile::SwapDurableCalls(m_old); }
    RecordedCalls(const RecordedCalls&) = delete;
    RecordedCalls& operator=(const RecordedCalls&) = delete;

private:
    SafeFile::DurableCalls m_old;
};

} // namespace

// The page cache hides a rename of unflushed bytes from any kill test: the order of the
// calls is what makes a save durable. The whole new file reaches the disk before it takes
// the name, and the folder after, so that the rename itself survives a power cut.
TEST(SafeFile, ASaveFlushesTheFileThenRenamesThenFlushesTheFolder) {
    Folder dir;
    Write(dir / "400.dat", "old");
    const std::uint64_t replaces = SafeFile::ReplacesDone();
    {
        RecordedCalls calls("400.dat");
        ASSERT_FALSE(SafeFile::Replace(dir / "400.dat", std::string_view("new content")));
    }
    // A web page copies its files to lasting storage when the count moves.
    EXPECT_EQ(SafeFile::ReplacesDone(), replaces + 1);
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"fsync file of 11", "rename temporary to 400.dat", "fsync folder"}));
    EXPECT_EQ(support::Slurp(dir / "400.dat"), "new content");

    // A flush that fails stops the save before the rename: the old file stays.
    SafeFile::DurableCalls failing{[](int) { return errno = EIO, -1; }, RecordRename};
    const SafeFile::DurableCalls old = SafeFile::SwapDurableCalls(failing);
    g_calls.clear();
    const std::error_code ec = SafeFile::Replace(dir / "400.dat", std::string_view("lost"));
    SafeFile::SwapDurableCalls(old);
    EXPECT_EQ(ec, std::errc::io_error);
    EXPECT_TRUE(g_calls.empty()) << g_calls.front();
    EXPECT_EQ(support::Slurp(dir / "400.dat"), "new content");
    EXPECT_EQ(SafeFile::ReplacesDone(), replaces + 1) << "a failed save counted as done";
}

// The clean-up of temporaries left by killed saves takes only the writer's own pattern
// (the name, ".tmp-" and six letters or digits, a regular file) and only when no live
// writer holds it. Everything else in the folder survives a save.
TEST(SafeFile, ASaveRemovesOnlyDeadWritersTemporaries) {
    Folder dir;
    const std::vector<std::string> others = {
        "400.dat.tmp-abc",
        "400.dat.tmp-ABCDEFG",
        "400.dat.tmp-AB.DEF",
        "400.dat.tmp-",
        "400.dat.tmpXABCDEF",
        "400.dat.tmp-AB-DEF",
        "x400.dat.tmp-ABCDEF",
        "settings.dat.dat.tmp-ABCDEF",
        "400.dat.tmp-ABCDE\xc3\xa9",
        "400.dat.unreadable-1",
        "notes.txt",
    };
    for (const std::string& name : others)
        Write(dir / name, "not ours: " + name);
    fs::create_directory(dir / "400.dat.tmp-Folder");
    Write(dir / "victim.txt", "keep me");
    fs::create_symlink(dir / "victim.txt", dir / "400.dat.tmp-Linked");
    Write(dir / "400.dat.tmp-Live01", "a live writer's");
    const int held = ::open((dir / "400.dat.tmp-Live01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    for (const char* dead : {"400.dat.tmp-Dead01", "400.dat.tmp-zZ09aB"})
        Write(dir / dead, "a killed writer's");

    ASSERT_FALSE(SafeFile::Replace(dir / "400.dat", std::string_view("saved")));
    for (const std::string& name : others)
        EXPECT_EQ(support::Slurp(dir / name), "not ours: " + name) << name;
    EXPECT_TRUE(fs::is_directory(dir / "400.dat.tmp-Folder"));
    EXPECT_TRUE(fs::is_symlink(dir / "400.dat.tmp-Linked"));
    EXPECT_EQ(support::Slurp(dir / "victim.txt"), "keep me");
    EXPECT_EQ(support::Slurp(dir / "400.dat.tmp-Live01"), "a live writer's");
    EXPECT_FALSE(fs::exists(dir / "400.dat.tmp-Dead01"));
    EXPECT_FALSE(fs::exists(dir / "400.dat.tmp-zZ09aB"));
    EXPECT_EQ(support::Slurp(dir / "400.dat"), "saved");
    ::close(held);
}

// A link in place of the folder is followed neither to read nor to write.
TEST(SafeFile, AFolderThatIsALinkIsNeitherReadNorWritten) {
    Folder dir;
    fs::create_directories(dir / "real");
    Write(dir / "real" / "400.dat", "theirs");
    fs::create_directory_symlink(dir / "real", dir / "bin");
    std::string text, why;
    EXPECT_EQ(SafeFile::ReadRegular(dir / "bin" / "400.dat", 1024, text, &why), SafeFile::Read::Refused);
    EXPECT_NE(why.find("symbolic link"), std::string::npos) << why;
    EXPECT_TRUE(SafeFile::Replace(dir / "bin" / "400.dat", std::string_view("ours")));
    EXPECT_EQ(support::Slurp(dir / "real" / "400.dat"), "theirs");
    // Read as designer data, a linked folder is followed.
    EXPECT_EQ(SafeFile::ReadRegular(dir / "bin" / "400.dat", 1024, text, &why, SafeFile::Links::Follow),
              SafeFile::Read::Ok);
    EXPECT_EQ(text, "theirs");
}

// A device node where a file should go is never replaced (nor written through).
TEST(SafeFile, ADeviceIsNeverReplaced) {
    Folder dir;
    const fs::path node = dir / "400.dat";
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    EXPECT_EQ(SafeFile::Replace(node, std::string_view("saved")), std::errc::operation_not_permitted);
    struct stat st {};
    ASSERT_EQ(::lstat(node.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// Copies of unreadable files are pruned oldest first by when they were moved aside, never by
// their names, and the copy just made stays whatever names stand beside it.
TEST(SafeFile, MovingAsideKeepsTheNewestCopies) {
    Folder dir;
    const fs::path file = dir / "400.dat";
    for (const char* planted :
         {"99991231T235959Z", "99991231T235959Z-18446744073709551617", "00000000T000000Z"})
        Write(dir / (std::string("400.dat.unreadable-") + planted), "planted");
    // The copies below are moved aside on a later tick of the file clock than these.
    const auto changed = [](const fs::path& p) {
        struct stat st {};
        ::lstat(p.c_str(), &st);
        return std::pair(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
    };
    const auto planted = changed(dir / "400.dat.unreadable-00000000T000000Z");
    do
        Write(dir / "probe", "tick");
    while (changed(dir / "probe") <= planted);
    fs::remove(dir / "probe");
    std::vector<fs::path> made;
    for (int i = 0; i < 4; ++i) {
        Write(file, "copy " + std::to_string(i));
        const auto aside = SafeFile::MoveAside(file, 3);
        ASSERT_TRUE(aside) << i;
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(support::Slurp(*aside), "copy " + std::to_string(i));
        made.push_back(*aside);
        const auto copies = SafeFile::MovedAside(file);
        ASSERT_EQ(copies.size(), 3u);
        EXPECT_EQ(copies.back(), *aside) << "the newest last";
    }
    EXPECT_EQ(SafeFile::MovedAside(file), (std::vector<fs::path>{made[1], made[2], made[3]}));
}
