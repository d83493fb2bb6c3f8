#pragma once

// The sound effects' parameters (data/sounds.json): one entry per clip the audio manager
// plays, each synthesised at start-up. Read only when there is a sound device to play them.
#include "app/data/Result.h"
#include "engine/audio/Synth.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace designer {

inline constexpr const char* kSoundsFile = "sounds.json";

// The clips the game plays (the names of the scene's clips), in the file's required set.
inline constexpr std::string_view kSoundNames[] = {"shoot_small",      "shoot_medium", "explosion_small",
                                                   "explosion_medium", "click",        "engine_gas",
                                                   "drone_gas",        "success",      "fail"};

struct SoundBank {
    std::vector<std::pair<std::string, engine::audio::SynthParams>> clips; // in kSoundNames order
};

// `text` is the file's content, `displayName` what errors call it
// ("data/sounds.json: sounds.click.volume: must be at most 1").
Result<SoundBank> ParseSounds(std::string_view text, const std::string& displayName);
Result<SoundBank> LoadSounds(const std::filesystem::path& dataDir);

} // namespace designer
