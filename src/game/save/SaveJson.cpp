/*
 * Converts saved records to JSON and back, using the same field tables as the binary format.
 * Reading first tells the kind of record from its top-level names, then demands exactly that
 * record's fields, then checks and converts each value. The name check has to come before the
 * getters, because they use json::at, which throws on a missing key. Records are filled in a local
 * object and handed over only when complete, so a failure leaves the caller's record as it was and
 * puts a message in error.
 */
#include "game/save/SaveJson.h"

#include <array>
#include <limits>
#include <span>
#include <string_view>

namespace save {

using nlohmann::json;
using Velmo::Data::GameData;
using Velmo::Data::SlotData;

namespace {

// The JSON fields of each record, in file order, from the records' tables.
constexpr auto kGameFields = [] {
    std::array<std::string_view, 1 + std::size(kGameScalars)> names{};
    // Slots is not in the scalar table, so it is added by hand and the scalars move up by one.
    names[0] = kSlotsMember;
    for (std::size_t i = 0; i < std::size(kGameScalars); ++i)
        names[i + 1] = kGameScalars[i].name;
    return names;
}();
constexpr auto kSlotFields = [] {
    std::array<std::string_view, std::size(kSlotScalars)> names{};
    for (std::size_t i = 0; i < std::size(kSlotScalars); ++i)
        names[i] = kSlotScalars[i].name;
    return names;
}();
constexpr auto kSettingsFields = [] {
    std::array<std::string_view, std::size(kSettingsScalars)> names{};
    for (std::size_t i = 0; i < std::size(kSettingsScalars); ++i)
        names[i] = kSettingsScalars[i].name;
    return names;
}();

bool IsOneOf(const std::string& key, std::span<const std::string_view> names) {
    for (std::string_view n : names)
        if (key == n)
            return true;
    return false;
}

std::string Joined(std::span<const std::string_view> names) {
    std::string s;
    // The separator goes in front of each name but the first, so a and b give "a, b" with no
    // trailing comma.
    for (std::string_view n : names)
        s += (s.empty() ? "" : ", ") + std::string(n);
    return s;
}

// The object must hold exactly the given names. Unknown names are looked for first, so a misspelt
// field is reported under the spelling the user typed and not as a missing one. Callers make sure
// beforehand that j is an object.
bool CheckFields(const json& j, std::span<const std::string_view> names, const std::string& where,
                 std::string& error) {
    for (const auto& [key, value] : j.items()) {
        if (!IsOneOf(key, names)) {
            error = where + "unknown field \"" + key + "\"";
            return false;
        }
    }
    for (std::string_view n : names) {
        if (!j.contains(n)) {
            error = where + "missing field \"" + std::string(n) + "\"";
            return false;
        }
    }
    return true;
}

bool GetBool(const json& j, std::string_view name, const std::string& where, bool& out, std::string& error) {
    const json& v = j.at(name);
    // Only a real JSON boolean passes; 0, 1 and "true" are refused.
    if (!v.is_boolean()) {
        error = where + "\"" + std::string(name) + "\" must be true or false";
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool GetInt32(const json& j, std::string_view name, std::int32_t& out, std::string& error) {
    const json& v = j.at(name);
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    // The type is tested as well as the value: 3.0 is stored as a floating-point number and is
    // refused, even though it is whole.
    const bool ok = (v.is_number_integer() && v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi) ||
                    (v.is_number_unsigned() && v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi));
    if (!ok) {
        error = "\"" + std::string(name) + "\" must be a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi);
        return false;
    }
    out = static_cast<std::int32_t>(v.get<std::int64_t>());
    return true;
}

bool GetDouble(const json& j, std::string_view name, double& out, std::string& error) {
    const json& v = j.at(name);
    // Whole numbers count too, so a coin value of 5 is read as 5.0.
    if (!v.is_number()) {
        error = "\"" + std::string(name) + "\" must be a number";
        return false;
    }
    out = v.get<double>();
    return true;
}

bool GetText(const json& j, std::string_view name, const std::string& where, std::optional<std::string>& out,
             std::string& error) {
    const json& v = j.at(name);
    // Null gives an absent text, while "" gives an empty one; the saved record keeps the two
    // apart.
    if (v.is_null()) {
        out.reset();
    } else if (v.is_string()) {
        out = v.get<std::string>();
    } else {
        error = where + "\"" + std::string(name) + "\" must be a string or null";
        return false;
    }
    return true;
}

// Numbers first, then whole numbers, then switches, then strings, each in file order: the
// first bad field reported stays the one it always was. `where` leads the messages of
// switches and strings.
template <class R, std::size_t N>
bool ScalarsFromJson(const json& j, const ScalarField<R> (&fields)[N], const std::string& where, R& out,
                     std::string& error) {
    // One pass over the table for each type. If both coin and level are bad, coin is reported,
    // although level stands before it in the table. Fields read before the failure are already in
    // out, so callers pass a temporary. A new FieldType must be added to this list, or its fields
    // would be skipped silently.
    for (FieldType type : {FieldType::Double, FieldType::Int32, FieldType::Boolean, FieldType::String})
        for (const ScalarField<R>& f : fields) {
            if (f.type != type)
                continue;
            bool ok = false;
            switch (type) {
            case FieldType::Double:
                ok = GetDouble(j, f.name, out.*f.real, error);
                break;
            case FieldType::Int32:
                ok = GetInt32(j, f.name, out.*f.int32, error);
                break;
            case FieldType::Boolean:
                ok = GetBool(j, f.name, where, out.*f.boolean, error);
                break;
            case FieldType::String:
                ok = GetText(j, f.name, where, out.*f.text, error);
                break;
            }
            if (!ok)
                return false;
        }
    return true;
}

// The names and kinds of a record's fields as the messages show them: {"IsActive": bool, ...}.
template <class R, std::size_t N> std::string Shape(const ScalarField<R> (&fields)[N]) {
    // The opening brace comes with the first field, so the table must not be empty. For
    // kSlotScalars the result is {"IsActive": bool, "unitID": string or null}.
    std::string s;
    for (const ScalarField<R>& f : fields) {
        const char* kind = f.type == FieldType::Boolean  ? "bool"
                           : f.type == FieldType::String ? "string or null"
                                                         : "number";
        s += (s.empty() ? "{\"" : ", \"") + std::string(f.name) + "\": " + kind;
    }
    return s + "}";
}

bool SlotFromJson(const json& v, std::size_t index, std::optional<SlotData>& out, std::string& error) {
    // Leads each message about this slot, for example "Slots[2]: missing field "unitID"". The
    // index counts from 0.
    const std::string where = std::string(kSlotsMember) + "[" + std::to_string(index) + "]: ";
    if (v.is_null()) {
        out.reset();
        return true;
    }
    if (!v.is_object()) {
        error = where + "must be an object " + Shape(kSlotScalars) + " or null";
        return false;
    }
    if (!CheckFields(v, kSlotFields, where, error))
        return false;
    // Filled apart from out, which therefore changes only once the whole slot has been accepted.
    SlotData s;
    if (!ScalarsFromJson(v, kSlotScalars, where, s, error))
        return false;
    out = std::move(s);
    return true;
}

// Expects a freshly made d: when "Slots" is null, d.Slots is left untouched and is absent only
// because a new GameData starts that way.
bool GameFromJson(const json& j, GameData& d, std::string& error) {
    if (!CheckFields(j, kGameFields, "", error))
        return false;
    const json& slots = j.at("Slots");
    if (slots.is_array()) {
        // Checked before the vector is made, so an array of 5000 entries is refused without
        // allocating its slots.
        if (slots.size() > kMaxSlots) {
            error = "\"Slots\" holds " + std::to_string(slots.size()) + " entries; at most " +
                    std::to_string(kMaxSlots) + " are allowed";
            return false;
        }
        // Makes as many empty entries as the JSON array has. The vector is not resized afterwards,
        // so arr[i] can be filled in place, and null entries stay empty.
        auto& arr = d.Slots.emplace(slots.size());
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (!SlotFromJson(slots[i], i, arr[i], error))
                return false;
    } else if (!slots.is_null()) {
        error = "\"Slots\" must be an array or null";
        return false;
    }
    return ScalarsFromJson(j, kGameScalars, "", d, error);
}

} // namespace

json ToJson(const GameData& d) {
    json j = json::object();
    if (d.Slots) {
        // Made an array explicitly, because a record with zero slots must give [] and not null,
        // which stands for absent Slots.
        json slots = json::array();
        for (const auto& s : *d.Slots) {
            if (!s) {
                // Null entries are kept, so the slots after them hold their index when the JSON is
                // read back.
                slots.push_back(nullptr);
                continue;
            }
            json e = json::object();
            for (const ScalarField<SlotData>& f : kSlotScalars)
                e[std::string(f.name)] = FieldJson(*s, f);
            slots.push_back(std::move(e));
        }
        j["Slots"] = std::move(slots);
    } else {
        j["Slots"] = nullptr;
    }
    for (const ScalarField<GameData>& f : kGameScalars)
        j[std::string(f.name)] = FieldJson(d, f);
    return j;
}

// Looks only through the scalars, so "Slots" gives null just as an unknown name does.
json GameFieldJson(const GameData& data, std::string_view name) {
    for (const ScalarField<GameData>& f : kGameScalars)
        if (f.name == name)
            return FieldJson(data, f);
    return nullptr;
}

json ToJson(const SettingsData& s) {
    json j = json::object();
    for (const ScalarField<SettingsData>& f : kSettingsScalars)
        j[std::string(f.name)] = FieldJson(s, f);
    return j;
}

json ToJson(const AnyRecord& r) {
    // Overload resolution picks the ToJson of the record held. A type added to AnyRecord needs its
    // own overload: without one it would convert back to AnyRecord and call this function again
    // without end.
    return std::visit([](const auto& x) { return ToJson(x); }, r);
}

bool FromJson(const json& j, AnyRecord& out, std::string& error) {
    if (!j.is_object()) {
        error = "the record must be a JSON object";
        return false;
    }
    // One recognised name settles the kind. {"Ads": true, "x": 1} counts as settings, and
    // CheckFields then reports x as unknown. The two tables must not share a name, or a record
    // holding it would look mixed.
    bool settings = false, game = false;
    for (const auto& [key, value] : j.items()) {
        settings = settings || IsOneOf(key, kSettingsFields);
        game = game || IsOneOf(key, kGameFields);
    }
    if (settings && !game) {
        SettingsData s;
        if (!CheckFields(j, kSettingsFields, "", error) ||
            !ScalarsFromJson(j, kSettingsScalars, "", s, error))
            return false;
        out = s;
        return true;
    }
    if (game && !settings) {
        GameData d;
        if (!GameFromJson(j, d, error))
            return false;
        out = std::move(d);
        return true;
    }
    // Reached with both flags set or with neither, so testing game alone is enough to tell a mixed
    // object from one without a known name, such as {}.
    error = game ? "fields of a progress record and of a settings record are mixed"
                 : "cannot tell the kind of record: a progress record has the fields " + Joined(kGameFields) +
                       "; a settings record has " + Joined(kSettingsFields);
    return false;
}

} // namespace save
