#pragma once

#include "game/save/SaveFormat.h"

#include <nlohmann/json.hpp>
#include <string>

// Records as JSON objects with the records' own field names; Slots is an array of
// {"IsActive": bool, "unitID": string|null} (or null entries), or null when absent.
namespace save {

nlohmann::json ToJson(const Velmo::Data::GameData& data);
nlohmann::json ToJson(const SettingsData& data);
nlohmann::json ToJson(const AnyRecord& record);

// The kind of record follows from the fields. Every field must be present with its
// type; unknown fields are errors. On failure `error` names the field and what it needs.
bool FromJson(const nlohmann::json& j, AnyRecord& out, std::string& error);

} // namespace save
