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

struct ModelsResult {
    std::optional<models::ModelStyle> style;
    std::string error; // "data/models.json: effects.Dust[0].size: ..."
};

// Checks every field. Projectile looks must name projectile types of `data`.
ModelsResult ParseModels(std::string_view text, const std::string& displayName, const DesignerData& data);
ModelsResult LoadModels(const std::filesystem::path& dir, const DesignerData& data);

} // namespace designer
