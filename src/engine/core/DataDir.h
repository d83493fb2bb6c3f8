#pragma once

#include <filesystem>
#include <string>

// One run at a time writes the saves of a data folder: a run that plays holds an advisory
// lock on "<dir>/lock" for the life of its process (the kernel drops it however the
// process ends), and a second run on the same folder refuses to start.
namespace engine::DataDir {

inline constexpr const char* kLockName = "lock";

// Makes `dir` (and its folders) when missing and locks it for this process; a folder this
// process holds already is kept, and holding another lets the first go. "" when held, or
// when the lock file cannot be made (a read-only or missing folder: the saves will fail
// and say so); otherwise why the run may not start: another run holds it, or the folder
// or its bin/ is a symbolic link.
std::string Claim(const std::filesystem::path& dir);

} // namespace engine::DataDir
