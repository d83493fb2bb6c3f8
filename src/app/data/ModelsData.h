#pragma once

// data/models.json: how the procedural models, the field and the effects look. Read only by
// the window and the screenshot command (headless runs draw nothing).
#include "app/data/DesignerData.h"
#include "presentation/models/ModelStyle.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace designer {

inline constexpr const char* kModelsFile = "models.json";

// Checks every field (an error reads "data/models.json: effects.Dust[0].size: ...").
// Projectile looks must name projectile types of `data`.
Result<models::ModelStyle> ParseModels(std::string_view text, const std::string& displayName,
                                       const DesignerData& data);
Result<models::ModelStyle> LoadModels(const std::filesystem::path& dir, const DesignerData& data);

} // namespace designer
