#pragma once

#include "support/StreamBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

// Progress files laid out the ways MS-NRBF allows but our writer (and Mono's) never
// chooses: objects written in place of their references, top-level objects in another
// order, members in another order, strings shared or repeated. Every layout holds the same
// record: four slots {T "TANK_1"}, {F ""}, {T ""}, {F "DRONE_2"}, level 7, coin 12.5.
namespace savetest {

struct GameDataLayout {
    bool inlineArray = false;   // the Slots array inside the GameData record
    bool inlineSlots = false;   // each SlotData inside the array
    bool inlineStrings = true;  // unitID strings at their first use (else at top level)
    bool arrayFirst = false;    // the array record before the root (when not inline)
    bool slotsReversed = false; // top-level SlotData records in reverse order
    bool shareEmpty = true;     // "" written once and referenced
    bool membersReversed = false;
};

inline std::vector<std::uint8_t> BuildGameData(const GameDataLayout& l) {
    struct SlotSpec {
        bool active;
        const char* id;
    };
    static constexpr SlotSpec kSlots[] = {{true, "TANK_1"}, {false, ""}, {true, ""}, {false, "DRONE_2"}};
    constexpr std::int32_t kArray = 3, kFirstSlot = 4, kFirstString = 20;

    StreamBuilder s;
    s.header(1).library(2, "Another.Module, Version=3.0.0.0");
    // Strings get ids in first-use order; "" once when shared.
    std::vector<std::int32_t> stringId(4);
    std::int32_t emptyId = 0;
    std::int32_t nextString = kFirstString;
    for (int i = 0; i < 4; ++i) {
        if (*kSlots[i].id == 0 && l.shareEmpty && emptyId) {
            stringId[i] = emptyId;
            continue;
        }
        stringId[i] = nextString++;
        if (*kSlots[i].id == 0 && l.shareEmpty)
            emptyId = stringId[i];
    }
    std::vector<bool> stringWritten(64);

    auto stringValue = [&](StreamBuilder& o, int slot) {
        const std::int32_t id = stringId[slot];
        if (l.inlineStrings && !stringWritten[id]) {
            stringWritten[id] = true;
            o.u8(6).i32(id).str(kSlots[slot].id);
        } else {
            o.u8(9).i32(id);
        }
    };
    bool slotClassWritten = false;
    auto slotRecord = [&](StreamBuilder& o, int slot) {
        const std::int32_t id = kFirstSlot + slot;
        if (!slotClassWritten) {
            slotClassWritten = true;
            o.u8(5).i32(id).str("Velmo.Data.SlotData").i32(2);
            if (l.membersReversed)
                o.str("unitID").str("IsActive").u8(1).u8(0).u8(1).i32(2);
            else
                o.str("IsActive").str("unitID").u8(0).u8(1).u8(1).i32(2);
        } else {
            o.u8(1).i32(id).i32(kFirstSlot + (l.slotsReversed && !l.inlineSlots ? 3 : 0));
        }
        if (l.membersReversed) {
            stringValue(o, slot);
            o.u8(kSlots[slot].active);
        } else {
            o.u8(kSlots[slot].active);
            stringValue(o, slot);
        }
    };
    auto arrayRecord = [&](StreamBuilder& o) {
        o.u8(7).i32(kArray).u8(0).i32(1).i32(4).u8(4).str("Velmo.Data.SlotData").i32(2);
        for (int i = 0; i < 4; ++i) {
            if (l.inlineSlots)
                slotRecord(o, i);
            else
                o.u8(9).i32(kFirstSlot + i);
        }
    };
    auto topLevelSlots = [&](StreamBuilder& o) {
        if (l.inlineSlots)
            return;
        for (int k = 0; k < 4; ++k)
            slotRecord(o, l.slotsReversed ? 3 - k : k);
    };

    if (!l.inlineStrings) {
        for (int i = 0; i < 4; ++i) {
            if (stringWritten[stringId[i]])
                continue;
            stringWritten[stringId[i]] = true;
            s.u8(6).i32(stringId[i]).str(kSlots[i].id);
        }
    }
    if (l.arrayFirst && !l.inlineArray) {
        arrayRecord(s);
        topLevelSlots(s);
    }

    // GameData: members as the file format names them, in the order chosen.
    struct M {
        const char* name;
        std::uint8_t primitive; // 0: the Slots member
    };
    std::vector<M> members = {{"Slots", 0},
                              {"MaxUnLockedDroneLevel", 8},
                              {"MaxUnLockedTankLevel", 8},
                              {"level", 8},
                              {"coin", 6},
                              {"TotalTank", 8},
                              {"TotalDrone", 8},
                              {"TotalLevelsPlayed", 8},
                              {"IsPremium", 1}};
    if (l.membersReversed)
        members = std::vector<M>(members.rbegin(), members.rend());
    s.u8(5).i32(1).str("Velmo.Data.GameData").i32(9);
    for (const M& m : members)
        s.str(m.name);
    for (const M& m : members)
        s.u8(m.primitive ? 0 : 4);
    for (const M& m : members) {
        if (m.primitive)
            s.u8(m.primitive);
        else
            s.str("Velmo.Data.SlotData[]").i32(2);
    }
    s.i32(2);
    for (const M& m : members) {
        const std::string n = m.name;
        if (n == "Slots") {
            if (l.inlineArray) {
                arrayRecord(s);
            } else {
                s.u8(9).i32(kArray);
            }
        } else if (n == "level") {
            s.i32(7);
        } else if (n == "coin") {
            s.f64(12.5);
        } else if (n == "IsPremium") {
            s.u8(0);
        } else if (n == "TotalTank") {
            s.i32(3);
        } else {
            s.i32(1);
        }
    }
    if (l.inlineArray)
        topLevelSlots(s);
    else if (!l.arrayFirst) {
        arrayRecord(s);
        topLevelSlots(s);
    }
    s.end();
    return s.b;
}

} // namespace savetest
