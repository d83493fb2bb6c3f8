// `slotfront save show|write`, end to end through the built binary.
#include "game/save/SaveJson.h"
#include "game/save/SaveTestUtil.h"
#include "support/Files.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

using namespace savetest;

namespace {

// The status stays -1 when the program did not exit by itself, for example after a signal, so it
// matches none of the exit codes expected below.
struct Result {
    int status = -1;
    std::string out, err;
};

using support::Slurp;

// One temp folder per test holds the files for stdin, stdout and stderr. Each Run overwrites them,
// which is why the Result carries copies of the text.
class SaveCommand : public ::testing::Test {
protected:
    // Runs the game binary with `args` (already shell-safe) and `input` on stdin.
    Result Run(const std::string& args, const std::string& input = "") {
        // The unnamed stream is closed at the end of this statement, so the input is on disk
        // before the command starts. With no input the file is empty, and the program sees end of
        // file instead of waiting on a terminal.
        std::ofstream(tmp / "in") << input;
        const std::string cmd = std::string(SLOTFRONT_BINARY) + " " + args + " < " + (tmp / "in") + " > " +
                                (tmp / "out") + " 2> " + (tmp / "err");
        const int raw = std::system(cmd.c_str());
        Result r;
        // std::system returns a wait status, not the exit code: on Linux an exit code of 1 arrives
        // as 256, and WEXITSTATUS turns it back into 1.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = Slurp(tmp / "out");
        r.err = Slurp(tmp / "err");
        return r;
    }
    TempDir tmp;
};

// All nine fields are present, so a test can spoil one and know that it alone is at fault. The
// slots cover a filled id, a null slot, an empty id and a null id, and 37.5 is exact in binary, so
// equality holds after a round trip.
const char* kProgress = R"({"Slots":[{"IsActive":true,"unitID":"TANK_1"},null,{"IsActive":false,"unitID":""},
  {"IsActive":true,"unitID":null}],"MaxUnLockedDroneLevel":1,"MaxUnLockedTankLevel":2,"level":3,"coin":37.5,
  "TotalTank":4,"TotalDrone":5,"TotalLevelsPlayed":6,"IsPremium":false})";

} // namespace

TEST_F(SaveCommand, ShowPrintsTheRecordAsJson) {
    for (const char* name : {"gd_anatomy", "gd_default", "st_ads1_vib0_vol1"}) {
        SCOPED_TRACE(name);
        const std::string dat = (Fixtures() / (std::string(name) + ".dat")).string();
        const Result r = Run("save show " + dat);
        ASSERT_EQ(r.status, 0) << r.err;
        std::ifstream sidecar(Fixtures() / (std::string(name) + ".json"));
        // Parsed values are compared, so spacing and key order do not matter; the newline count
        // below then holds the output to one line.
        EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::parse(sidecar));
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    }
}

TEST_F(SaveCommand, ShowNamesTheOffsetAndRecordOfABadFile) {
    auto bytes = ReadBytes(Fixtures() / "gd_anatomy.dat");
    // The data runs out at byte 300, so the message must give exactly that offset, 0x12C in hex.
    // The member it names follows from the layout of this fixture and changes if the fixture does.
    bytes.resize(300);
    WriteBytes(tmp / "cut.dat", bytes);
    Result r = Run("save show " + (tmp / "cut.dat"));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(
        r.err.find("offset 300 (0x12C), ClassWithMembersAndTypes: unexpected end of data reading member "
                   "'TotalTank'"),
        std::string::npos)
        << r.err;
    r = Run("save show " + (tmp / "missing.dat"));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot open"), std::string::npos) << r.err;
}

TEST_F(SaveCommand, WriteMakesTheFileTheGameReads) {
    Result r = Run("save write " + (tmp / "400.dat"), kProgress);
    ASSERT_EQ(r.status, 0) << r.err;
    Velmo::Data::GameData d;
    ASSERT_TRUE(save::DecodeGameData(ReadBytes(tmp / "400.dat"), d));
    // The file is decoded in this process first and by the binary afterwards, so a failure tells
    // whether writing or showing went wrong.
    EXPECT_EQ(save::ToJson(d), nlohmann::json::parse(kProgress));
    r = Run("save show " + (tmp / "400.dat"));
    EXPECT_EQ(nlohmann::json::parse(r.out), nlohmann::json::parse(kProgress));

    r = Run("save write " + (tmp / "settings.dat.dat"), R"({"Ads":true,"Vibration":false,"Volume":true})");
    ASSERT_EQ(r.status, 0) << r.err;
    SettingsData s;
    ASSERT_TRUE(save::DecodeSettingsData(ReadBytes(tmp / "settings.dat.dat"), s));
    // The extra parentheses keep the macro from taking the commas in the braces as argument
    // separators.
    EXPECT_EQ(s, (SettingsData{true, false, true}));
}

TEST_F(SaveCommand, WriteRejectsBadRecordsNamingTheField) {
    // Returns kProgress with one field changed. A key that is not there yet, such as "Gold", is
    // added, and a discarded value removes the key.
    auto progress = [](const char* key, nlohmann::json value) {
        auto j = nlohmann::json::parse(kProgress);
        if (value.is_discarded())
            j.erase(key);
        else
            j[key] = value;
        return j.dump();
    };
    // Null cannot stand for removal because it is a legal value for "Slots", so a discarded value
    // does.
    const nlohmann::json drop = nlohmann::json(nlohmann::json::value_t::discarded);
    // The messages are fragments to be found in stderr. The limits are tested one step outside:
    // 2147483648 is one more than an Int32 holds, and 4097 slots are one more than the 4096
    // allowed.
    const std::pair<std::string, const char*> cases[] = {
        {"{not json", "not one valid JSON value"},
        {"[1,2]", "must be a JSON object"},
        {"{}", "cannot tell the kind of record"},
        {progress("level", "5"), "\"level\" must be a whole number from -2147483648 to 2147483647"},
        {progress("TotalTank", 2147483648LL), "\"TotalTank\" must be a whole number"},
        {progress("coin", "lots"), "\"coin\" must be a number"},
        {progress("IsPremium", 1), "\"IsPremium\" must be true or false"},
        {progress("TotalDrone", drop), "missing field \"TotalDrone\""},
        {progress("Gold", 3), "unknown field \"Gold\""},
        {progress("Slots", 3), "\"Slots\" must be an array or null"},
        {progress("Slots", nlohmann::json::parse(R"([null,{"IsActive":true,"unitID":5}])")),
         "Slots[1]: \"unitID\" must be a string or null"},
        {progress("Slots", nlohmann::json::parse(R"([{"IsActive":true}])")),
         "Slots[0]: missing field \"unitID\""},
        {progress("Slots", nlohmann::json::array({1})), "Slots[0]: must be an object"},
        {progress("Slots", nlohmann::json(std::vector<std::nullptr_t>(4097))), "at most 4096"},
        {progress("Volume", true), "fields of a progress record and of a settings record are mixed"},
        {R"({"Ads":true,"Vibration":"no","Volume":true})", "\"Vibration\" must be true or false"},
        {R"({"Ads":true,"Volume":true})", "missing field \"Vibration\""},
    };
    for (const auto& [input, message] : cases) {
        SCOPED_TRACE(input.substr(0, 120));
        const Result r = Run("save write " + (tmp / "x.dat"), input);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        // The cases share one file name, so a file left by a refused record would fail this check
        // in the later cases too.
        EXPECT_FALSE(std::filesystem::exists(tmp / "x.dat"));
    }
}

TEST_F(SaveCommand, UsageAndHelp) {
    // Wrong usage exits with 2 and prints to stderr, which scripts can tell from the 1 given for a
    // bad record or file. Help that was asked for exits with 0 and prints to stdout.
    for (const char* args :
         {"save", "save show", "save write", "save frob x", "save show a b", "save show --bogus x"}) {
        SCOPED_TRACE(args);
        const Result r = Run(args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("Usage: slotfront"), std::string::npos) << r.err;
    }
    const std::pair<const char*, const char*> help[] = {
        {"save --help", "slotfront save write FILE"},
        {"save show --help", "Usage: slotfront save show FILE\n"},
        {"save write --help", "Every field is required"},
    };
    for (const auto& [args, text] : help) {
        SCOPED_TRACE(args);
        const Result r = Run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_NE(r.out.find(text), std::string::npos) << r.out;
    }
}
