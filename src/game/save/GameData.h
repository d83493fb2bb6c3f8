#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <optional>
#include <string>
#include <vector>

namespace Velmo::Data {

// Counters of the record stop at the int32 limit: a wrapped level or count would be saved
// negative and never come back.
inline void SaturatingIncrement(std::int32_t& counter) {
    if (counter < std::numeric_limits<std::int32_t>::max())
        ++counter;
}

// One slot of the player's base as the progress file stores it.
struct SlotData {
    bool IsActive = false;
    // Identity id of the unit in the slot; "" for an empty slot. Files written by other
    // tools may hold a null id, which the army treats like an empty slot.
    std::optional<std::string> unitID = std::string();

    bool operator==(const SlotData&) const = default;
};

// Array elements may be null in files from other writers, hence the optional element.
using SlotArray = std::vector<std::optional<SlotData>>;

class GameData;

// GameData::current: reads and writes the record of the current world (engine::World), so
// that every world has its own and the call sites read like the optional they hold.
class CurrentRecord {
public:
    std::optional<GameData>& get() const;
    operator std::optional<GameData>&() const { return get(); }
    GameData* operator->() const;
    GameData& operator*() const;
    explicit operator bool() const;
    bool has_value() const;
    GameData& value() const;
    void reset() const;
    template <class... Args> GameData& emplace(Args&&... args) const;
    const CurrentRecord& operator=(std::optional<GameData> record) const;
};

// The player's progress. Field order is the member order in the file.
class GameData {
public:
    std::optional<SlotArray> Slots; // absent until the first level set-up
    std::int32_t MaxUnLockedDroneLevel = 0;
    std::int32_t MaxUnLockedTankLevel = 0;
    std::int32_t level = 0;
    double coin = 0.0;
    std::int32_t TotalTank = 0;
    std::int32_t TotalDrone = 0;
    std::int32_t TotalLevelsPlayed = 0;
    bool IsPremium = false;

    // The record in use in the current world; set by GameManager at its creation.
    static constexpr CurrentRecord current{};

    int Level() const { return level; }
    double Coin() const { return coin; }

    // No upper bound in play; the int32 limit stops it.
    void IncreaseLevel() { SaturatingIncrement(level); }
    void DecreaseLevel() {
        if (level != 0)
            --level;
    }
    void SetLevel(int value) { level = value; }
    void AddCoin(double amount) { coin += amount; }
    // No affordability check here: EconomyManager checks before spending.
    void RemoveCoin(double amount) { coin -= amount; }

    bool operator==(const GameData&) const = default;
};

inline GameData* CurrentRecord::operator->() const {
    return &*get();
}
inline GameData& CurrentRecord::operator*() const {
    return *get();
}
inline CurrentRecord::operator bool() const {
    return get().has_value();
}
inline bool CurrentRecord::has_value() const {
    return get().has_value();
}
inline GameData& CurrentRecord::value() const {
    return get().value();
}
inline void CurrentRecord::reset() const {
    get().reset();
}
template <class... Args> GameData& CurrentRecord::emplace(Args&&... args) const {
    return get().emplace(std::forward<Args>(args)...);
}
inline const CurrentRecord& CurrentRecord::operator=(std::optional<GameData> record) const {
    get() = std::move(record);
    return *this;
}

} // namespace Velmo::Data
