// Save files are shared between players, so the reader sees hostile bytes. Besides the
// sanitizers this checks that errors point inside the input and that whatever is accepted
// writes and reads back to the same bytes.
#include "engine/nrbf/Reader.h"
#include "game/save/SaveFormat.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);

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
        return 0;
    }
    const auto once = Encode(*record);
    const auto again = save::DecodeAnyRecord(once);
    Check(again.has_value());
    Check(Encode(*again) == once);
    return 0;
}
