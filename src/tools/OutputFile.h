#pragma once

// Files the game writes for the user rather than for itself (a screenshot, the balance
// report, the window's trace) and its standard output: a write that fails is reported, and
// nothing found at the path can make the game block or write somewhere else.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace output {

// The file a write of `path` replaces: the path itself, or the file a symbolic link there
// names. None, with `error` saying why ("PATH is a FIFO, not a regular file"), when a FIFO,
// device, socket or directory stands there: opening one could block or write elsewhere.
std::optional<std::filesystem::path> Target(const std::filesystem::path& path, std::string& error);

// Replaces the target of `path` whole: the bytes go to a new file beside it that is renamed
// over it once written and flushed, so a failed write leaves the previous file as it was.
// Empty on success, else "PATH: reason".
std::string WriteWhole(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
std::string WriteWhole(const std::filesystem::path& path, std::string_view text);

// Opens `path` for appending without blocking on what stands there, refusing what Target()
// refuses. Null with `error` set ("PATH: reason") when it cannot.
std::FILE* OpenForAppend(const std::filesystem::path& path, std::string& error);

// Flushes and closes standard output at exit, as `cat` does: a write that failed on the way
// (a full disk, a device error) turns a status of 0 into 1, with a line on standard error. A
// reader that went away (EPIPE) is a quit, not an error: no line, and 0 becomes 128 + SIGPIPE.
int FinishStandardOutput(int status);

} // namespace output
