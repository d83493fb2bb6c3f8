#pragma once

// One parser per designer-data file. Each reads the file's root and the files read before
// it (units name projectiles and layers, stages name units) and throws DataError on the
// first bad field.
#include "app/data/DesignerData.h"
#include "app/data/JsonReader.h"

namespace designer {

// Load order; the file names under the data directory.
inline constexpr const char* kLayersFile = "layers.json";
inline constexpr const char* kProjectilesFile = "projectiles.json";
inline constexpr const char* kUnitsFile = "units.json";
inline constexpr const char* kTeamsFile = "teams.json";
inline constexpr const char* kBaseFile = "base.json";
inline constexpr const char* kFieldFile = "field.json";
inline constexpr const char* kCameraFile = "camera.json";
inline constexpr const char* kStagesFile = "stages.json";
inline constexpr const char* kVisualsFile = "visuals.json";
inline constexpr const char* kUiFile = "ui.json";

void ParseLayers(const Node& root, DesignerData& out);
void ParseProjectiles(const Node& root, DesignerData& out);
void ParseUnits(const Node& root, DesignerData& out);
void ParseTeams(const Node& root, DesignerData& out);
void ParseBase(const Node& root, DesignerData& out);
void ParseField(const Node& root, DesignerData& out);
void ParseCamera(const Node& root, DesignerData& out);
void ParseStages(const Node& root, DesignerData& out);
void ParseVisuals(const Node& root, DesignerData& out);
void ParseUi(const Node& root, DesignerData& out);

// Parses `text` as the file `name` (one of the names above) into `out`; the error names
// `displayName` and the field ("<displayName>: <path>: <problem>").
Status ParseDataFile(std::string_view name, std::string_view text, const std::string& displayName,
                     DesignerData& out);

} // namespace designer
