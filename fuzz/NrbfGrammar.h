#pragma once

// A structure-aware generator of MS-NRBF streams: the input bytes are read as choices, and
// the stream is built from a small grammar of records and references. Byte mutation of
// well-formed files rarely makes a different but valid record layout; this does: objects
// inline or by reference in any order, shared and repeated strings, cycles, dangling
// references, duplicate ids, null runs past the end, huge counts and deep nesting, around
// the classes the game reads (GameData, SlotData, SettingsData) and classes it does not.
#include "NrbfOut.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nrbfgrammar {

// Choices drawn from the input; once it runs out every choice is 0, which ends lists and
// picks the usual form, so every input makes a finite stream.
class Choices {
public:
    explicit Choices(std::span<const std::uint8_t> b) : m_b(b) {}
    std::uint8_t Byte() { return m_at < m_b.size() ? m_b[m_at++] : 0; }
    unsigned Below(unsigned n) { return n ? Byte() % n : 0; }
    bool Rare() { return Byte() >= 240; }
    bool Left() const { return m_at < m_b.size(); }

private:
    std::span<const std::uint8_t> m_b;
    std::size_t m_at = 0;
};

struct MemberShape {
    std::string_view name;
    std::uint8_t binaryType; // 0 Primitive, 1 String, 2 Object, 4 Class
    std::uint8_t primitive;  // for Primitive
    std::string_view className;
};

inline constexpr MemberShape kGameData[] = {
    {"Slots", 4, 0, "Velmo.Data.SlotData[]"},
    {"MaxUnLockedDroneLevel", 0, 8, {}},
    {"MaxUnLockedTankLevel", 0, 8, {}},
    {"level", 0, 8, {}},
    {"coin", 0, 6, {}},
    {"TotalTank", 0, 8, {}},
    {"TotalDrone", 0, 8, {}},
    {"TotalLevelsPlayed", 0, 8, {}},
    {"IsPremium", 0, 1, {}},
};
inline constexpr MemberShape kSlotData[] = {{"IsActive", 0, 1, {}}, {"unitID", 1, 0, {}}};
inline constexpr MemberShape kSettings[] = {{"Ads", 0, 1, {}}, {"Vibration", 0, 1, {}}, {"Volume", 0, 1, {}}};
inline constexpr MemberShape kOther[] = {{"n", 0, 9, {}}, {"s", 1, 0, {}}, {"o", 2, 0, {}}, {"c", 0, 3, {}}};

class Generator {
public:
    explicit Generator(std::span<const std::uint8_t> input) : m_c(input) {}

    std::vector<std::uint8_t> Stream() {
        const std::int32_t root = m_c.Rare() ? Id() : 1;
        m_o.U8(0).I32(root).I32(-1).I32(1).I32(m_c.Rare() ? 1 : 0);
        m_o.U8(12).I32(Library()).Str(m_c.Rare() ? "\xC3\x28" : "Lib, Version=1.0.0.0");
        Record(0, RootShape(), m_c.Rare() ? Id() : 1);
        // Objects referred to so far, at top level, in order or (now and then) out of it;
        // now and then one nobody refers to.
        while (!m_pending.empty() && m_o.b.size() < kMaxBytes) {
            const std::size_t i = m_c.Rare() ? m_c.Below(unsigned(m_pending.size())) : 0;
            const Pending p = m_pending[i];
            m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(i));
            if (m_c.Rare())
                continue; // never written: a dangling reference
            Record(0, p.shape, p.id);
            if (m_c.Rare())
                Record(0, m_c.Below(6), NewId());
        }
        if (!m_c.Rare())
            m_o.U8(11);
        if (m_c.Rare()) // bytes after the end
            for (unsigned n = m_c.Below(8); n > 0; --n)
                m_o.U8(m_c.Byte());
        return std::move(m_o.b);
    }

private:
    static constexpr std::size_t kMaxBytes = 1 << 16;
    static constexpr int kMaxDepth = 40; // past the reader's limit now and then

    enum Shape : unsigned { GameData = 0, SlotData = 1, String = 2, Settings = 3, SlotArray = 4, Other = 5 };
    struct Pending {
        std::int32_t id;
        unsigned shape;
    };

    // A small pool, so that odd ids collide and loop, and the extremes.
    std::int32_t Id() {
        const std::uint8_t v = m_c.Byte();
        if (v < 200)
            return 1 + v % 12;
        static constexpr std::int32_t kOdd[] = {0, -1, -2, 2147483647, -2147483647 - 1, 4096, 65536, 100};
        return kOdd[v % 8];
    }
    // The id of a new object: the next free one, or now and then one from the pool.
    std::int32_t NewId() { return m_c.Rare() ? Id() : m_next++; }
    std::int32_t Library() { return m_c.Rare() ? Id() : 2; }
    unsigned RootShape() { return m_c.Rare() ? m_c.Below(6) : m_c.Below(4) == 0 ? Settings : GameData; }

    std::int32_t Count() {
        static constexpr std::int32_t kCounts[] = {0,   1,   2,    3,    4,     9,          24, 255,
                                                   256, 300, 4096, 4097, 65536, 2147483647, -1};
        return m_c.Rare() ? kCounts[m_c.Below(std::size(kCounts))] : static_cast<std::int32_t>(m_c.Below(6));
    }

    std::string Text() {
        static constexpr std::string_view kTexts[] = {
            "", "tank_01", "TANK_1", "DRONE_2", "laser_tank_99", "\xE6\x88\xA6", "\xC0\x80", "\xED\xA0\x80"};
        if (m_c.Rare())
            return std::string(m_c.Below(4) == 0 ? 5000 : 200, 'x');
        // The last three are not valid UTF-8: only now and then.
        return std::string(kTexts[m_c.Rare() ? 5 + m_c.Below(3) : m_c.Below(6)]);
    }

    // An object record of `shape` with id `id`.
    void Record(int depth, unsigned shape, std::int32_t id) {
        if (m_o.b.size() > kMaxBytes || depth > kMaxDepth) {
            m_o.U8(10);
            return;
        }
        switch (shape) {
        case GameData:
            Class(depth, id, kGameData, "Velmo.Data.GameData");
            return;
        case SlotData:
            Class(depth, id, kSlotData, "Velmo.Data.SlotData");
            return;
        case String:
            m_o.U8(6).I32(id).Str(Text());
            m_strings.push_back(id);
            return;
        case Settings:
            Class(depth, id, kSettings, "SettingsData");
            return;
        case SlotArray:
            Array(depth, id);
            return;
        default:
            if (m_c.Rare())
                m_o.U8(m_c.Byte()); // any record code at all
            else
                Class(depth, id, kOther, "Other.Thing");
        }
    }

    struct SeenClass {
        std::string_view name;
        std::int32_t id;
        std::vector<MemberShape> members;
    };

    template <std::size_t N>
    void Class(int depth, std::int32_t id, const MemberShape (&members)[N], std::string_view name) {
        std::vector<MemberShape> m(std::begin(members), std::end(members));
        const SeenClass* earlier = nullptr;
        for (const SeenClass& c : m_classes)
            if (c.name == name)
                earlier = &c;
        if (m_c.Rare() && !m_classes.empty())
            earlier = &m_classes[m_c.Below(unsigned(m_classes.size()))]; // another class's description
        bool typed = true;
        if (earlier && !m_c.Rare()) {
            // Later objects of a class refer to the first one's description.
            m_o.U8(1).I32(id).I32(m_c.Rare() ? Id() : earlier->id);
            m = earlier->members;
        } else {
            if (m_c.Rare() && m.size() > 1) // members in another order
                std::swap(m[m_c.Below(unsigned(m.size()))], m[m_c.Below(unsigned(m.size()))]);
            if (m_c.Rare()) // one missing
                m.pop_back();
            const unsigned form = m_c.Below(8);
            typed = form != 1;
            const bool system = form == 2 && m_c.Rare();
            const std::int32_t count = m_c.Rare() ? Count() : static_cast<std::int32_t>(m.size());
            m_o.U8(!typed ? 3 : system ? 4 : 5).I32(id).Str(name).I32(count);
            for (const MemberShape& x : m)
                m_o.Str(x.name);
            if (typed) {
                for (const MemberShape& x : m)
                    m_o.U8(x.binaryType);
                for (const MemberShape& x : m) {
                    if (x.binaryType == 0)
                        m_o.U8(x.primitive);
                    else if (x.binaryType == 4)
                        m_o.Str(x.className).I32(Library());
                }
            }
            if (!system)
                m_o.I32(Library());
            m_classes.push_back({name, id, m});
        }
        for (const MemberShape& x : m) {
            if (x.binaryType == 0 && typed) {
                Primitive(x.primitive);
            } else if (x.binaryType == 0) {
                m_o.U8(8).U8(x.primitive); // untyped members: MemberPrimitiveTyped
                Primitive(x.primitive);
            } else {
                Value(depth, x.name == "Slots" ? SlotArray : x.binaryType == 1 ? String : SlotData);
            }
        }
    }

    void Primitive(std::uint8_t type) {
        static constexpr int kWidth[19] = {0, 1, 1, 1, 0, 0, 8, 2, 4, 8, 1, 4, 8, 8, 2, 4, 8, 0, 0};
        if (m_c.Rare()) {
            m_o.U8(m_c.Byte()); // short by some bytes, or a stray one
            return;
        }
        if (type == 3) { // Char: one UTF-8 character, sometimes a bad one
            m_o.U8(m_c.Rare() ? 0xC3 : 'a');
            return;
        }
        static constexpr std::uint64_t kValues[] = {0,
                                                    1,
                                                    0x7FFFFFFF,
                                                    0x80000000,
                                                    0xFFFFFFFF,
                                                    0x4059000000000000,
                                                    0x7FF0000000000000,
                                                    0x7FF8000000000001};
        m_o.Raw(kValues[m_c.Below(std::size(kValues))], type < 19 ? kWidth[type] : 4);
    }

    // A reference to an object of `shape`: mostly one written later at top level, a string
    // already written (shared), or now and then any id at all (to itself, to the root, to
    // nothing).
    void Reference(unsigned shape) {
        std::int32_t id;
        if (m_c.Rare())
            id = Id();
        else if (shape == String && !m_strings.empty() && m_c.Below(3) == 0)
            id = m_strings[m_c.Below(unsigned(m_strings.size()))];
        else {
            id = m_next++;
            m_pending.push_back({id, shape});
        }
        m_o.U8(9).I32(id);
    }

    // A member value that holds an object of `shape`.
    void Value(int depth, unsigned shape) {
        const std::uint8_t v = m_c.Byte();
        if (v < 100)
            Reference(shape);
        else if (v < 170)
            Record(depth + 1, shape, NewId()); // written in place of its reference
        else if (v < 215)
            m_o.U8(10);
        else if (v < 225)
            Record(depth + 1, m_c.Below(6), NewId()); // something else in its place
        else if (v < 235)
            m_o.U8(13).U8(m_c.Byte()); // a null run outside an array
        else if (v < 245)
            m_o.U8(8).U8(8).I32(static_cast<std::int32_t>(m_c.Byte())); // a number in its place
        else {
            m_o.U8(12).I32(Library()).Str("Late"); // a library in value position, then the value
            Value(depth, shape);
        }
    }

    void Array(int depth, std::int32_t id) {
        const std::int32_t length = Count();
        const unsigned form = m_c.Rare() ? 1 + m_c.Below(3) : 0;
        if (form == 0) {
            m_o.U8(7).I32(id).U8(m_c.Rare() ? 2 : 0).I32(m_c.Rare() ? 2 : 1).I32(length).U8(4);
            m_o.Str(m_c.Rare() ? "Velmo.Data.GameData" : "Velmo.Data.SlotData").I32(Library());
        } else if (form == 1) {
            m_o.U8(16).I32(id).I32(length);
        } else if (form == 2) {
            m_o.U8(17).I32(id).I32(length);
        } else {
            const std::uint8_t p = m_c.Rare() ? m_c.Byte() : std::uint8_t(1 + m_c.Below(16));
            m_o.U8(15).I32(id).I32(length).U8(p);
            for (std::int32_t i = 0; i < std::min<std::int32_t>(length, 64); ++i)
                Primitive(p);
            return;
        }
        // Elements until the declared length is reached (a huge one: until the choices run out).
        for (std::int32_t left = length; left > 0 && (left <= 300 || m_c.Left());) {
            const std::uint8_t v = m_c.Byte();
            if (v < 40) {
                // A run of nulls, mostly within the elements left.
                const std::int32_t n =
                    m_c.Rare() ? Count() : 1 + static_cast<std::int32_t>(m_c.Below(unsigned(left)));
                if (n < 256 && n >= 0)
                    m_o.U8(13).U8(static_cast<std::uint8_t>(n));
                else
                    m_o.U8(14).I32(n);
                left -= std::max(n, 1);
            } else {
                Value(depth, form == 2 ? String : SlotData);
                --left;
            }
            if (m_o.b.size() > kMaxBytes)
                break;
        }
    }

    Choices m_c;
    Out m_o;
    std::int32_t m_next = 3; // 1 the root, 2 the library
    std::vector<Pending> m_pending;
    std::vector<std::int32_t> m_strings;
    std::vector<SeenClass> m_classes;
};

inline std::vector<std::uint8_t> Generate(std::span<const std::uint8_t> choices) {
    return Generator(choices).Stream();
}

} // namespace nrbfgrammar
