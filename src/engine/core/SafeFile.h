#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Reading and replacing the files the game keeps (saves, settings, preferences) so that
// nothing found in their place can hang, crash or redirect the game, and a write is never
// half done.
namespace engine::SafeFile {

enum class Read : std::uint8_t {
    Ok,
    Missing, // nothing at the path (or its folder)
    Refused, // something is there but cannot be read as a file of ours; `why` says what
};

enum class Links : std::uint8_t {
    Refuse, // files the game writes: a link in their place is not ours
    Follow, // files the game only reads (designer data), which may be linked copies
};

// Reads the regular file at `path`, at most `maxBytes`. The open never blocks: a FIFO,
// device or directory there is refused like any unreadable file, and so is a file larger
// than `maxBytes`, and (unless `links` says Follow) a symbolic link.
Read ReadRegular(const std::filesystem::path& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                 std::string* why = nullptr, Links links = Links::Refuse);
Read ReadRegular(const std::filesystem::path& path, std::size_t maxBytes, std::string& out,
                 std::string* why = nullptr, Links links = Links::Refuse);

// Replaces `path` with `bytes` atomically: a new file with a unique name in the same folder
// (created exclusively, so no link or FIFO there is ever opened, and locked while it is
// written), flushed to the disk, renamed over the target, then the folder flushed. A failed
// or interrupted write leaves the previous file whole. When `path` was noted unreadable, it
// is first moved aside. A folder that is a symbolic link, or a device node at `path`, is
// refused. Temporaries of earlier writes that died are removed; a live writer's are not.
std::error_code Replace(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
std::error_code Replace(const std::filesystem::path& path, std::string_view text);
// Replaces completed since start. Where files live in memory until copied to lasting
// storage (a web page's), the platform copies them whenever this has moved.
std::uint64_t ReplacesDone();

// Marks what stands at `path` as unreadable, so that the first Replace keeps it as
// "<name>.unreadable-<UTC time>" instead of destroying it. A good read or a deletion
// clears the mark.
void NoteUnreadable(const std::filesystem::path& path, std::string_view why);
void NoteReadable(const std::filesystem::path& path);
bool IsNotedUnreadable(const std::filesystem::path& path);

// Renames whatever stands at `path` (file, directory, link, FIFO) to
// "<path>.unreadable-<UTC time>" (never over an existing name), then deletes the oldest
// copies but the one just made until `keep` are left. The new name, or none when nothing
// was there or the rename failed.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, int keep = 3);

// "<path>.unreadable-*" beside `path`, oldest first by the time each was moved there (the
// inode's change time, which no one can set), then by the copy's number within a second.
std::vector<std::filesystem::path> MovedAside(const std::filesystem::path& path);

// The calls that make a save durable. Tests swap them to see what a save does in which
// order; the game never changes them.
struct DurableCalls {
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};
DurableCalls SwapDurableCalls(DurableCalls calls); // returns the calls in use before

// What stands at a path instead of a regular file, for a message ("a FIFO", "a device"), from
// its stat mode.
const char* KindOf(unsigned mode);

} // namespace engine::SafeFile
