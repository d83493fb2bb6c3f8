// Round trips through Mono's BinaryFormatter (tools/nrbf-peer), built here with mcs:
// our writer -> Mono's reader, and Mono's writer -> our reader, over a table of records.
#include "game/save/SaveJson.h"
#include "game/save/SaveTestUtil.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace savetest;
using Velmo::Data::GameData;

namespace {

// The name goes into a shell line unquoted, so it must be a plain word. Only the exit status
// counts; the path that `command -v` prints is thrown away.
bool OnPath(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// A file that cannot be opened gives an empty list rather than an error, so callers must check the
// number of lines before indexing.
std::vector<std::string> Lines(const std::string& file) {
    std::ifstream f(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(f, line);)
        lines.push_back(line);
    return lines;
}

} // namespace

TEST(MonoPeer, RecordsCrossBothWays) {
    ASSERT_TRUE(OnPath("mcs") && OnPath("mono")) << "mono-mcs and mono-runtime are needed (scripts/deps.sh)";
    TempDir tmp;
    const std::string build = std::string("bash ") + SLOTFRONT_SOURCE_DIR + "/tools/nrbf-peer/build.sh " +
                              tmp.path().string() + " > " + (tmp / "build.log") + " 2>&1";
    ASSERT_EQ(std::system(build.c_str()), 0) << "building the peer failed; see " << (tmp / "build.log");

    std::vector<save::AnyRecord> records;
    for (const auto& [name, r] : RecordTable())
        records.emplace_back(r);
    // Bits 0, 1 and 2 become the three switches, so bits = 5 gives {true, false, true} and the
    // loop covers all eight settings records.
    for (int bits = 0; bits < 8; ++bits)
        records.emplace_back(SettingsData{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0});

    // One batch: Mono reads each file we wrote, and writes each record from its JSON.
    std::ofstream cmds(tmp / "commands");
    // Each record adds two commands, so the answers come in pairs: for record i the read is answer
    // 2 * i and the write is 2 * i + 1. The unindented dump() keeps a record on one line, which
    // the line-based batch needs.
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::vector<std::uint8_t> ours;
        if (const auto* gd = std::get_if<GameData>(&records[i]))
            save::EncodeGameData(*gd, ours);
        else
            save::EncodeSettingsData(std::get<SettingsData>(records[i]), ours);
        const std::string mine = tmp / ("ours" + std::to_string(i) + ".dat");
        WriteBytes(mine, ours);
        cmds << "read\t" << mine << "\n";
        cmds << "write\t" << (tmp / ("mono" + std::to_string(i) + ".dat")) << "\t"
             << save::ToJson(records[i]).dump() << "\n";
    }
    // Closing flushes the commands; without it Mono could read a file that lacks its last lines.
    cmds.close();
    const std::string run =
        "mono " + (tmp / "peer.exe") + " batch < " + (tmp / "commands") + " > " + (tmp / "answers") + " 2>&1";
    ASSERT_EQ(std::system(run.c_str()), 0);
    const auto answers = Lines(tmp / "answers");
    // The answers also hold Mono's stderr, so one stray warning would shift every pair after it.
    // The count is checked before any answer is indexed.
    ASSERT_EQ(answers.size(), 2 * records.size());

    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(save::ToJson(records[i]).dump().substr(0, 200));
        // Mono read our file field for field.
        const nlohmann::json seen = nlohmann::json::parse(answers[2 * i], nullptr, false);
        // Parsing runs with exceptions off, so an answer that is not JSON becomes a discarded
        // value and its text can be printed here.
        ASSERT_FALSE(seen.is_discarded()) << answers[2 * i].substr(0, 300);
        EXPECT_EQ(seen, save::ToJson(records[i]));
        // We read Mono's file field for field, and would have written the same bytes.
        ASSERT_EQ(answers[2 * i + 1], "ok");
        const auto theirs = ReadBytes(tmp / ("mono" + std::to_string(i) + ".dat"));
        const auto back = save::DecodeAnyRecord(theirs);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, records[i]);
        std::vector<std::uint8_t> same;
        // The library name is stored in the file, so our bytes can equal Mono's only when we
        // encode with the peer's assembly name.
        if (const auto* gd = std::get_if<GameData>(&records[i]))
            save::EncodeGameData(*gd, same,
                                 "PeerGameData, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
        else
            save::EncodeSettingsData(std::get<SettingsData>(records[i]), same,
                                     "PeerSettings, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null");
        EXPECT_EQ(same, theirs);
    }
}
