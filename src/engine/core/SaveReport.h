#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// What the player is told about the writes of the game's own files (progress, settings,
// preferences), whatever the development log says. A failed write is said once on standard
// error, "slotfront: progress not saved: PATH: REASON", and the file counts as unsaved until
// a later write of it succeeds: the run's exit status and its last words come from that.
namespace engine::SaveReport {

// `what` names the file for the player: "progress", "settings", "preferences".
void Failed(std::string_view what, const std::filesystem::path& file, std::error_code ec);
void Saved(const std::filesystem::path& file);

// The files whose last write failed, in the order they first failed.
std::vector<std::filesystem::path> Unsaved();

// The newest failure not yet shown on screen, once ("Progress not saved: No space left on
// device"); a failure said before is not news again until the file was saved in between.
std::optional<std::string> TakeNews();

// Forgets everything (a test that runs several games in one process).
void Reset();

} // namespace engine::SaveReport
