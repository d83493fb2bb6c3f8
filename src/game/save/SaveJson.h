#pragma once

#include "game/save/SaveClasses.h"
#include "game/save/SaveFormat.h"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

// Records as JSON objects with the records' own field names; Slots is an array of
// {"IsActive": bool, "unitID": string|null} (or null entries), or null when absent.
namespace save {

nlohmann::json ToJson(const Velmo::Data::GameData& data);
nlohmann::json ToJson(const SettingsData& data);
nlohmann::json ToJson(const AnyRecord& record);

// The kind of record follows from the fields. Every field must be present with its
// type; unknown fields are errors. On failure `error` names the field and what it needs.
bool FromJson(const nlohmann::json& j, AnyRecord& out, std::string& error);

// One scalar member of a record as JSON: a number, true/false, or a string or null.
template <class R> nlohmann::json FieldJson(const R& record, const ScalarField<R>& field) {
    switch (field.type) {
    case FieldType::Int32:
        return record.*field.int32;
    case FieldType::Double:
        return record.*field.real;
    case FieldType::Boolean:
        return record.*field.boolean;
    case FieldType::String:
        if (const std::optional<std::string>& text = record.*field.text)
            return *text;
        break;
    }
    return nullptr;
}

// The progress record's scalar member `name` as JSON; null for a name the record lacks.
nlohmann::json GameFieldJson(const Velmo::Data::GameData& data, std::string_view name);

} // namespace save
