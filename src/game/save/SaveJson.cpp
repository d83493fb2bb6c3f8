#include "game/save/SaveJson.h"

#include <array>
#include <limits>

namespace save {

using nlohmann::json;
using Velmo::Data::GameData;
using Velmo::Data::SlotData;

namespace {

constexpr std::array<const char*, 9> kGameFields = {"Slots",
                                                    "MaxUnLockedDroneLevel",
                                                    "MaxUnLockedTankLevel",
                                                    "level",
                                                    "coin",
                                                    "TotalTank",
                                                    "TotalDrone",
                                                    "TotalLevelsPlayed",
                                                    "IsPremium"};
constexpr std::array<const char*, 3> kSettingsFields = {"Ads", "Vibration", "Volume"};

template <std::size_t N> bool IsOneOf(const std::string& key, const std::array<const char*, N>& names) {
    for (const char* n : names)
        if (key == n)
            return true;
    return false;
}

template <std::size_t N>
bool CheckFields(const json& j, const std::array<const char*, N>& names, const std::string& where,
                 std::string& error) {
    for (const auto& [key, value] : j.items()) {
        if (!IsOneOf(key, names)) {
            error = where + "unknown field \"" + key + "\"";
            return false;
        }
    }
    for (const char* n : names) {
        if (!j.contains(n)) {
            error = where + "missing field \"" + n + "\"";
            return false;
        }
    }
    return true;
}

bool GetBool(const json& j, const char* name, const std::string& where, bool& out, std::string& error) {
    const json& v = j.at(name);
    if (!v.is_boolean()) {
        error = where + "\"" + name + "\" must be true or false";
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool GetInt32(const json& j, const char* name, std::int32_t& out, std::string& error) {
    const json& v = j.at(name);
    constexpr auto lo = std::numeric_limits<std::int32_t>::min();
    constexpr auto hi = std::numeric_limits<std::int32_t>::max();
    const bool ok = (v.is_number_integer() && v.get<std::int64_t>() >= lo && v.get<std::int64_t>() <= hi) ||
                    (v.is_number_unsigned() && v.get<std::uint64_t>() <= static_cast<std::uint64_t>(hi));
    if (!ok) {
        error = std::string("\"") + name + "\" must be a whole number from " + std::to_string(lo) + " to " +
                std::to_string(hi);
        return false;
    }
    out = static_cast<std::int32_t>(v.get<std::int64_t>());
    return true;
}

bool SlotFromJson(const json& v, std::size_t index, std::optional<SlotData>& out, std::string& error) {
    const std::string where = "Slots[" + std::to_string(index) + "]: ";
    if (v.is_null()) {
        out.reset();
        return true;
    }
    if (!v.is_object()) {
        error = where + "must be an object {\"IsActive\": bool, \"unitID\": string or null} or null";
        return false;
    }
    static constexpr std::array<const char*, 2> kSlotFields = {"IsActive", "unitID"};
    if (!CheckFields(v, kSlotFields, where, error))
        return false;
    SlotData s;
    if (!GetBool(v, "IsActive", where, s.IsActive, error))
        return false;
    const json& id = v.at("unitID");
    if (id.is_null()) {
        s.unitID.reset();
    } else if (id.is_string()) {
        s.unitID = id.get<std::string>();
    } else {
        error = where + "\"unitID\" must be a string or null";
        return false;
    }
    out = std::move(s);
    return true;
}

bool GameFromJson(const json& j, GameData& d, std::string& error) {
    if (!CheckFields(j, kGameFields, "", error))
        return false;
    const json& slots = j.at("Slots");
    if (slots.is_array()) {
        if (slots.size() > kMaxSlots) {
            error = "\"Slots\" holds " + std::to_string(slots.size()) + " entries; at most " +
                    std::to_string(kMaxSlots) + " are allowed";
            return false;
        }
        auto& arr = d.Slots.emplace(slots.size());
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (!SlotFromJson(slots[i], i, arr[i], error))
                return false;
    } else if (!slots.is_null()) {
        error = "\"Slots\" must be an array or null";
        return false;
    }
    const json& coin = j.at("coin");
    if (!coin.is_number()) {
        error = "\"coin\" must be a number";
        return false;
    }
    d.coin = coin.get<double>();
    return GetInt32(j, "MaxUnLockedDroneLevel", d.MaxUnLockedDroneLevel, error) &&
           GetInt32(j, "MaxUnLockedTankLevel", d.MaxUnLockedTankLevel, error) &&
           GetInt32(j, "level", d.level, error) && GetInt32(j, "TotalTank", d.TotalTank, error) &&
           GetInt32(j, "TotalDrone", d.TotalDrone, error) &&
           GetInt32(j, "TotalLevelsPlayed", d.TotalLevelsPlayed, error) &&
           GetBool(j, "IsPremium", "", d.IsPremium, error);
}

} // namespace

json ToJson(const GameData& d) {
    json j = json::object();
    if (d.Slots) {
        json slots = json::array();
        for (const auto& s : *d.Slots) {
            if (!s) {
                slots.push_back(nullptr);
                continue;
            }
            json e = json::object();
            e["IsActive"] = s->IsActive;
            e["unitID"] = s->unitID ? json(*s->unitID) : json(nullptr);
            slots.push_back(std::move(e));
        }
        j["Slots"] = std::move(slots);
    } else {
        j["Slots"] = nullptr;
    }
    j["MaxUnLockedDroneLevel"] = d.MaxUnLockedDroneLevel;
    j["MaxUnLockedTankLevel"] = d.MaxUnLockedTankLevel;
    j["level"] = d.level;
    j["coin"] = d.coin;
    j["TotalTank"] = d.TotalTank;
    j["TotalDrone"] = d.TotalDrone;
    j["TotalLevelsPlayed"] = d.TotalLevelsPlayed;
    j["IsPremium"] = d.IsPremium;
    return j;
}

json ToJson(const SettingsData& s) {
    json j = json::object();
    j["Ads"] = s.Ads;
    j["Vibration"] = s.Vibration;
    j["Volume"] = s.Volume;
    return j;
}

json ToJson(const AnyRecord& r) {
    return std::visit([](const auto& x) { return ToJson(x); }, r);
}

bool FromJson(const json& j, AnyRecord& out, std::string& error) {
    if (!j.is_object()) {
        error = "the record must be a JSON object";
        return false;
    }
    bool settings = false, game = false;
    for (const auto& [key, value] : j.items()) {
        settings = settings || IsOneOf(key, kSettingsFields);
        game = game || IsOneOf(key, kGameFields);
    }
    if (settings && !game) {
        SettingsData s;
        if (!CheckFields(j, kSettingsFields, "", error) || !GetBool(j, "Ads", "", s.Ads, error) ||
            !GetBool(j, "Vibration", "", s.Vibration, error) || !GetBool(j, "Volume", "", s.Volume, error))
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
    error = game
                ? "fields of a progress record and of a settings record are mixed"
                : "cannot tell the kind of record: a progress record has the fields Slots, "
                  "MaxUnLockedDroneLevel, "
                  "MaxUnLockedTankLevel, level, coin, TotalTank, TotalDrone, TotalLevelsPlayed, IsPremium; a "
                  "settings record has Ads, Vibration, Volume";
    return false;
}

} // namespace save
