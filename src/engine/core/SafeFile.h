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
// (created exclusively, so no link or FIFO there is ever opened), flushed to the disk,
// renamed over the target, then the folder flushed. A failed or interrupted write leaves the
// previous file whole. When `path` was noted unreadable, it is first moved aside.
std::error_code Replace(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
std::error_code Replace(const std::filesystem::path& path, std::string_view text);

// Marks what stands at `path` as unreadable, so that the first Replace keeps it as
// "<name>.unreadable-<UTC time>" instead of destroying it. A good read or a deletion
// clears the mark.
void NoteUnreadable(const std::filesystem::path& path, std::string_view why);
void NoteReadable(const std::filesystem::path& path);
bool IsNotedUnreadable(const std::filesystem::path& path);

// Renames whatever stands at `path` (file, directory, link, FIFO) to
// "<path>.unreadable-<UTC time>", then deletes all but the newest `keep` such copies. The
// new name, or none when nothing was there or the rename failed.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& path, int keep = 3);

// "<path>.unreadable-*" beside `path`, oldest first.
std::vector<std::filesystem::path> MovedAside(const std::filesystem::path& path);

} // namespace engine::SafeFile
