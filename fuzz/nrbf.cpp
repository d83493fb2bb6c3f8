// Save files are shared between players, so the reader sees hostile bytes. Besides the
// sanitizers this checks that errors point inside the input and that whatever is accepted
// writes and reads back to the same bytes.
//
// Each input is checked twice: as the raw bytes libFuzzer mutates, and as the choices of a
// structure-aware generator (NrbfGrammar.h) that builds streams record by record, so that
// inline objects, reordered records, shared strings, cycles and dangling references occur
// far more often than byte mutation makes them.
#include "NrbfGrammar.h"
#include "engine/nrbf/Reader.h"
#include "game/save/SaveFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <variant>

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

std::vector<std::uint8_t> Encode(const save::AnyRecord& r) {
    std::vector<std::uint8_t> out;
    if (const auto* gd = std::get_if<Velmo::Data::GameData>(&r))
        save::EncodeGameData(*gd, out);
    else
        save::EncodeSettingsData(std::get<SettingsData>(r), out);
    return out;
}

// Equal field for field; a NaN coin matches a NaN coin.
bool Same(save::AnyRecord a, save::AnyRecord b) {
    auto* ga = std::get_if<Velmo::Data::GameData>(&a);
    auto* gb = std::get_if<Velmo::Data::GameData>(&b);
    if (ga && gb && std::isnan(ga->coin) && std::isnan(gb->coin))
        ga->coin = gb->coin = 0.0;
    return a == b;
}

void CheckStream(std::span<const std::uint8_t> bytes) {
    const std::size_t size = bytes.size();
    engine::nrbf::Graph graph;
    engine::nrbf::Error error;
    engine::nrbf::Limits tight;
    tight.maxDepth = 4;
    tight.maxArrayLength = 64;
    if (!engine::nrbf::Read(bytes, graph, &error, tight))
        Check(error.offset <= size && !error.message.empty());

    const auto record = save::DecodeAnyRecord(bytes, &error);
    if (!record) {
        Check(error.offset <= size && !error.message.empty());
        return;
    }
    // What was accepted is written so that it reads back as the same record (a writer that
    // dropped or mangled a field would still be stable from the second write on, so the
    // bytes alone do not tell), and writes again to the same bytes.
    const auto once = Encode(*record);
    const auto again = save::DecodeAnyRecord(once);
    Check(again.has_value());
    Check(Same(*again, *record));
    Check(Encode(*again) == once);
    // The progress loader's fast path and the general reader give the same record.
    if (const auto* gd = std::get_if<Velmo::Data::GameData>(&*record)) {
        Velmo::Data::GameData fast;
        Check(save::DecodeGameData(bytes, fast));
        Check(Encode(save::AnyRecord(fast)) == once);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    CheckStream(bytes);
    const std::vector<std::uint8_t> generated = nrbfgrammar::Generate(bytes);
    CheckStream(generated);
    return 0;
}
