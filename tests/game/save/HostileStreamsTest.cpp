#include "NrbfGrammar.h"
#include "engine/nrbf/Reader.h"
#include "game/save/SaveFormat.h"
#include "game/save/SaveTestUtil.h"

#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace savetest;
using engine::nrbf::Error;
using Velmo::Data::GameData;

namespace {

std::vector<std::uint8_t> Encode(const save::AnyRecord& r) {
    std::vector<std::uint8_t> out;
    if (const auto* gd = std::get_if<GameData>(&r))
        save::EncodeGameData(*gd, out);
    else
        save::EncodeSettingsData(std::get<SettingsData>(r), out);
    return out;
}

std::vector<std::filesystem::path> Seeds(std::string_view prefix) {
    std::vector<std::filesystem::path> v;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(SLOTFRONT_SOURCE_DIR) /
                                                             "fuzz" / "corpus" / "nrbf"))
        if (e.path().filename().string().starts_with(prefix))
            v.push_back(e.path());
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

// The attack list the .NET NRBF reader is held to (huge counts, 10,000 nested classes,
// cycles, null-run overflow, duplicate ids, dangling references), as the fuzzers' seeds:
// each is refused by every loader with an error inside the file, on a fresh thread (the
// first read of a start), and the unusual but legal layouts are read.
TEST(HostileStreams, TheAttackListIsRefusedAndTheLayoutsRead) {
    const auto attacks = Seeds("attack_");
    const auto layouts = Seeds("layout_");
    ASSERT_GE(attacks.size(), 25u) << "fuzz/corpus/make_attacks.py writes them";
    ASSERT_GE(layouts.size(), 5u);
    for (const auto& file : attacks) {
        SCOPED_TRACE(file.filename().string());
        const auto bytes = ReadBytes(file);
        std::thread([&] {
            GameData gd;
            SettingsData st;
            Error e;
            EXPECT_FALSE(save::DecodeGameData(bytes, gd, &e));
            EXPECT_LE(e.offset, bytes.size());
            EXPECT_FALSE(e.message.empty());
            EXPECT_FALSE(save::DecodeSettingsData(bytes, st));
            EXPECT_FALSE(save::DecodeAnyRecord(bytes));
        }).join();
    }
    for (const auto& file : layouts) {
        SCOPED_TRACE(file.filename().string());
        const auto bytes = ReadBytes(file);
        std::thread([&] {
            GameData gd;
            Error e;
            EXPECT_TRUE(save::DecodeGameData(bytes, gd, &e)) << e.ToString();
            EXPECT_EQ(gd.level, 3);
        }).join();
    }
    std::printf("hostile seed files refused: %zu of %zu; unusual legal layouts read: %zu\n", attacks.size(),
                attacks.size(), layouts.size());
}

// Streams from the structure-aware generator, on fixed seeds: nothing crashes, every error
// points inside its stream, what is accepted writes and reads back to the same bytes, and
// the fast path agrees. The generator must reach real records, inline arrays among them,
// or the fuzzing built on it proves little.
TEST(HostileStreams, GeneratedStreamsFailCleanlyOrRoundTrip) {
    std::mt19937 rng(9);
    int accepted = 0, inlineSlots = 0, refused = 0;
    engine::nrbf::Graph graph;
    for (int i = 0; i < 20000; ++i) {
        std::vector<std::uint8_t> choices(rng() % 160);
        for (auto& b : choices)
            b = static_cast<std::uint8_t>(rng());
        const std::vector<std::uint8_t> bytes = nrbfgrammar::Generate(choices);
        Error e;
        const auto record = save::DecodeAnyRecord(bytes, &e);
        if (!record) {
            ASSERT_LE(e.offset, bytes.size());
            ASSERT_FALSE(e.message.empty());
            ++refused;
            continue;
        }
        ++accepted;
        const auto once = Encode(*record);
        const auto again = save::DecodeAnyRecord(once);
        ASSERT_TRUE(again);
        ASSERT_EQ(Encode(*again), once);
        if (const auto* gd = std::get_if<GameData>(&*record)) {
            GameData fast;
            ASSERT_TRUE(save::DecodeGameData(bytes, fast));
            ASSERT_EQ(Encode(save::AnyRecord(fast)), once);
            ASSERT_TRUE(engine::nrbf::Read(bytes, graph));
            const auto& root = *graph.Root();
            for (std::size_t m = 0; m < graph.MembersOf(graph.ClassOf(root)).size(); ++m)
                if (graph.MembersOf(graph.ClassOf(root))[m].name == "Slots" && gd->Slots &&
                    !graph.ValuesOf(root)[m].isReference)
                    ++inlineSlots;
        }
    }
    std::printf("generated streams: 20000, accepted %d (%d with the Slots array inline), refused %d\n",
                accepted, inlineSlots, refused);
    EXPECT_GT(accepted, 2000);
    EXPECT_GT(inlineSlots, 100);
}
