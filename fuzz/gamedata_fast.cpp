// The fast path for the usual progress layout against the general reader: whatever the fast
// path takes, the general reader must take and read the same, and the public decoder must
// give the general reader's answer (record or error) whichever path it went.
//
// Each input is checked twice: as raw bytes, and as the choices of a generator that writes
// the usual layout with ids drawn from a small pool, so that ids collide, references miss
// and records change kind far more often than byte mutation alone makes them.
#include "NrbfOut.h"
#include "engine/nrbf/Records.h"
#include "engine/nrbf/Writer.h"
#include "game/save/FastGameData.h"
#include "game/save/SaveClasses.h"
#include "game/save/SaveFormat.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

using Velmo::Data::GameData;

void Check(bool ok) {
    if (!ok)
        std::abort();
}

// Coin by its bits, so that a NaN matches itself.
bool Same(const GameData& a, const GameData& b) {
    return std::bit_cast<std::uint64_t>(a.coin) == std::bit_cast<std::uint64_t>(b.coin) &&
           a.Slots == b.Slots && a.MaxUnLockedDroneLevel == b.MaxUnLockedDroneLevel &&
           a.MaxUnLockedTankLevel == b.MaxUnLockedTankLevel && a.level == b.level &&
           a.TotalTank == b.TotalTank && a.TotalDrone == b.TotalDrone &&
           a.TotalLevelsPlayed == b.TotalLevelsPlayed && a.IsPremium == b.IsPremium;
}

void Differential(std::span<const std::uint8_t> bytes) {
    GameData general, fast;
    engine::nrbf::Error generalError, error;
    const bool generalOk = save::DecodeGameDataGeneral(bytes, general, &generalError);
    if (save::DecodeGameDataFast(bytes, fast))
        Check(generalOk && Same(fast, general));

    // Into a used record, as a reload would: nothing of it may show through.
    GameData used;
    used.Slots.emplace(3, Velmo::Data::SlotData{true, "LEFTOVER"});
    used.level = 99;
    const bool ok = save::DecodeGameData(bytes, used, &error);
    Check(ok == generalOk);
    if (ok)
        Check(Same(used, general));
    else
        Check(error.offset == generalError.offset && error.message == generalError.message);
}

// Choices drawn from the input; once it runs out every choice is the usual one.
class Choices {
public:
    explicit Choices(std::span<const std::uint8_t> b) : b_(b) {}
    std::uint8_t Byte() { return at_ < b_.size() ? b_[at_++] : 0; }
    bool Rare() { return Byte() >= 232; }
    // `usual` mostly, else a small id that may well be taken already.
    std::int32_t Id(std::int64_t usual) {
        const std::uint8_t v = Byte();
        return v < 200 ? static_cast<std::int32_t>(usual) : static_cast<std::int32_t>(v % 12) - 2;
    }

private:
    std::span<const std::uint8_t> b_;
    std::size_t at_ = 0;
};

using nrbfgrammar::Out;

// The GameData class record with each library id chosen apart; now and then two member
// names trade places.
void GameClass(Out& o, Choices& c, std::int32_t id, std::int32_t lib) {
    std::vector<engine::nrbf::MemberDef> m(std::begin(save::kGameMembers), std::end(save::kGameMembers));
    if (c.Rare())
        std::swap(m[1 + c.Byte() % 8].name, m[1 + c.Byte() % 8].name);
    o.U8(5).I32(id).Str(save::kGameDataClass).I32(static_cast<std::int32_t>(m.size()));
    for (const auto& x : m)
        o.Str(x.name);
    for (const auto& x : m)
        o.U8(static_cast<std::uint8_t>(x.type));
    o.Str(save::kSlotArrayType).I32(c.Id(lib));
    for (std::size_t i = 1; i < m.size(); ++i)
        o.U8(static_cast<std::uint8_t>(m[i].primitive));
    o.I32(c.Id(lib));
}

std::vector<std::uint8_t> Generate(Choices& c) {
    static constexpr std::string_view kTexts[] = {"", "TANK_1", "DRONE_2", "\xC3\xA9", "\xC0\x80"};
    Out o;
    const std::int32_t root = c.Id(1), lib = c.Id(2), array = c.Id(3);
    o.U8(0).I32(root).I32(-1).I32(1).I32(c.Rare() ? 1 : 0);
    o.U8(12).I32(lib).Str(c.Rare() ? "\xFF" : "Lib");
    GameClass(o, c, c.Id(root), lib);
    const bool slots = !c.Rare();
    if (slots)
        o.U8(9).I32(c.Id(array));
    else
        o.U8(10);
    for (int i = 0; i < 33; ++i)
        o.U8(c.Byte());
    if (slots) {
        const int length = c.Byte() % 9;
        o.U8(7).I32(c.Id(array)).U8(0).I32(1).I32(length).U8(4).Str(save::kSlotDataClass).I32(c.Id(lib));
        const std::int32_t first = c.Id(4);
        int refs = 0;
        for (int left = length; left > 0;) {
            const std::uint8_t kind = c.Byte() % 8;
            if (kind == 0) {
                o.U8(10);
                --left;
            } else if (kind <= 2) {
                const int n = c.Rare() ? c.Byte() % 12 : 1 + c.Byte() % left;
                if (kind == 1)
                    o.U8(13).U8(static_cast<std::uint8_t>(n));
                else
                    o.U8(14).I32(n);
                left -= std::max(n, 1);
            } else {
                o.U8(9).I32(c.Id(std::int64_t{first} + refs++));
                --left;
            }
        }
        std::int32_t text = first + refs;
        std::int32_t lastText = 0;
        const int objects = refs + (c.Rare() ? c.Byte() % 3 - 1 : 0); // now and then one more or less
        for (int k = 0; k < objects; ++k) {
            const std::int32_t id = c.Id(std::int64_t{first} + k);
            if (k == 0 || c.Rare()) {
                std::vector<std::uint8_t> record;
                {
                    engine::nrbf::Writer w(record);
                    w.BeginClass(id, save::kSlotDef, c.Id(lib));
                }
                o.b.insert(o.b.end(), record.begin(), record.end());
            } else {
                o.U8(1).I32(id).I32(c.Id(first));
            }
            o.U8(c.Byte() % 3);
            const std::uint8_t unit = c.Byte() % 4;
            if (unit == 0) {
                o.U8(10);
            } else if (unit == 1 && lastText) {
                o.U8(9).I32(c.Id(lastText));
            } else {
                lastText = c.Id(text++);
                o.U8(6).I32(lastText).Str(kTexts[c.Byte() % std::size(kTexts)]);
            }
        }
    }
    if (c.Rare())
        o.U8(6).I32(c.Id(40)).Str("spare");
    o.U8(11);
    if (c.Rare())
        o.U8(0);
    return o.b;
}

} // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// Half the mutations write a small int32 (the ids and counts the fast path must check
// against each other) at a random place; byte-level mutation rarely makes one id equal
// another.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    std::uint32_t x = seed * 2654435761u + 1;
    const auto next = [&] {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        return x;
    };
    if (size < 4 || next() % 2)
        return LLVMFuzzerMutate(data, size, maxSize);
    const std::int32_t v = static_cast<std::int32_t>(next() % 40) - 4;
    std::memcpy(data + next() % (size - 3), &v, 4);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    Differential(bytes);
    Choices choices(bytes);
    Differential(Generate(choices));
    return 0;
}
