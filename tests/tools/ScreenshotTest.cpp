// `slotfront screenshot` end to end: its command line, and three pictures of the game
// compared with goldens (tests/fixtures/render). A golden fails when some pixel's whole 3x3
// neighbourhood differs by more than 16 in a channel (a real change: a moved edge, a missing
// bar, a different digit) or when more than 0.5% of pixels differ by more than 32; single
// stray pixels are the rasteriser's noise. On failure actual.png and diff.png are written next
// to the test; SLOTFRONT_UPDATE_GOLDENS=1 rewrites the goldens after a change on purpose.
#include "engine/render/gl/RenderSystem.h"
#include "support/Png.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Image = support::Png;

// Result of one comparison. `same` is derived from the two measures below it, which stay available
// for the failure message; `diff` is an RGBA buffer with the golden's dimensions, filled whether
// or not the pictures match.
struct Verdict {
    bool same = true;
    int blocks = 0;       // pixels whose whole 3x3 neighbourhood differs by > 16
    double wideShare = 0; // share of pixels differing by > 32
    std::vector<unsigned char> diff;
};

// Both images must have the same size: the loops run over the golden's dimensions and index
// `actual` with them, so the caller checks width and height first.
Verdict Compare(const Image& golden, const Image& actual) {
    Verdict v;
    const int w = golden.width, h = golden.height;
    // Each pixel's largest difference over red, green and blue; alpha is not compared. Working
    // this out first lets the neighbourhood test look at adjacent pixels without comparing
    // channels again.
    std::vector<int> worst(size_t(w) * size_t(h), 0);
    for (size_t i = 0; i < worst.size(); ++i)
        for (int c = 0; c < 3; ++c)
            worst[i] =
                std::max(worst[i], std::abs(int(golden.rgba[i * 4 + c]) - int(actual.rgba[i * 4 + c])));
    // Starts as opaque white, so unchanged pixels stay white and the changed ones stand out.
    v.diff.assign(worst.size() * 4u, 255);
    size_t wide = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int d = worst[size_t(y) * size_t(w) + size_t(x)];
            wide += d > 32;
            // A pixel on the border has no full neighbourhood and never counts; this also keeps
            // the indexes below inside the picture. A changed 3x3 patch away from the border gives
            // one block and a 4x4 patch gives four, while a line two pixels wide gives none,
            // however long it is.
            bool block = x > 0 && y > 0 && x < w - 1 && y < h - 1;
            for (int dy = -1; block && dy <= 1; ++dy)
                for (int dx = -1; block && dx <= 1; ++dx)
                    block = worst[size_t(y + dy) * size_t(w) + size_t(x + dx)] > 16;
            v.blocks += block;
            unsigned char* p = &v.diff[(size_t(y) * size_t(w) + size_t(x)) * 4u];
            if (d > 0) {
                p[0] = 255;
                // Green and blue fall four times as fast as the difference grows, so faint changes
                // remain visible: a difference of 10 gives 215, a light pink, and 64 or more gives
                // pure red.
                p[1] = p[2] = static_cast<unsigned char>(255 - std::min(255, d * 4));
            }
        }
    v.wideShare = double(wide) / double(worst.size());
    // One block is enough to fail. For a 270x480 picture, which has 129600 pixels, the share
    // allows 648 wide differences and fails at 649.
    v.same = v.blocks == 0 && v.wideShare <= 0.005;
    return v;
}

class Screenshot : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name keep tests that run at the same time out of each
        // other's directories.
        m_dir =
            fs::temp_directory_path() / ("slotfront-shot-" + std::to_string(::getpid()) + "-" + info->name());
        // A run that died before TearDown may have left a directory of the same name, since
        // process ids are reused.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Runs the tool through the shell and returns its exit status. `args` goes into the command as
    // it is, so callers quote paths themselves; `env` holds NAME='value' assignments placed before
    // the command, which apply to that one run.
    int Run(const std::string& args, std::string* err = nullptr, const std::string& env = "") {
        const fs::path e = m_dir / "err.txt";
        const std::string cmd = env + " '" + std::string(SLOTFRONT_BINARY) + "' screenshot " + args +
                                " > /dev/null 2> '" + e.string() + "'";
        const int raw = std::system(cmd.c_str());
        if (err) {
            std::ifstream in(e);
            std::ostringstream s;
            s << in.rdbuf();
            *err = s.str();
        }
        // std::system returns a wait status, not the exit code, so it has to be decoded; -1 stands
        // for a child that did not exit normally and matches none of the expected codes.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    fs::path dir() const { return m_dir; }

    // Takes the picture, then either stores it as the golden or compares the two. An empty `at`
    // leaves the --at option out. The ASSERT and SKIP macros return from this helper only, so a
    // test calls it as its last statement.
    void ExpectGolden(const std::string& name, const std::string& script, const std::string& at) {
        const fs::path shot = m_dir / (name + ".png");
        const std::string scripts = std::string(SLOTFRONT_SOURCE_DIR) + "/docs/shots/";
        std::string err;
        ASSERT_EQ(Run("'" + shot.string() + "' --window 270x480 --script '" + scripts + script + "'" +
                          (at.empty() ? "" : " --at " + at),
                      &err),
                  0)
            << err;
        const fs::path golden = fs::path(SLOTFRONT_FIXTURES) / "render" / (name + ".png");
        // Being set is what counts, whatever the value. This comes before the golden is loaded, so
        // a golden that does not exist yet can be created, and the test then reports a skip, not a
        // pass.
        if (std::getenv("SLOTFRONT_UPDATE_GOLDENS")) {
            fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
            GTEST_SKIP() << "golden rewritten: " << golden;
        }
        Image expected, actual;
        ASSERT_TRUE(expected.Load(golden))
            << "no golden " << golden << " (SLOTFRONT_UPDATE_GOLDENS=1 makes it)";
        ASSERT_TRUE(actual.Load(shot));
        ASSERT_EQ(actual.width, expected.width);
        ASSERT_EQ(actual.height, expected.height);
        const Verdict v = Compare(expected, actual);
        if (!v.same) {
            // Kept in the working directory because TearDown deletes m_dir; overwriting replaces
            // the picture from an earlier failure.
            const fs::path keep = fs::current_path() / (name + "-actual.png");
            fs::copy_file(shot, keep, fs::copy_options::overwrite_existing);
            const fs::path diff = fs::current_path() / (name + "-diff.png");
            std::string writeError;
            engine::render::WritePng(diff.string(), v.diff, actual.width, actual.height, writeError);
            ADD_FAILURE() << name << ": " << v.blocks << " changed 3x3 blocks, " << v.wideShare * 100.0
                          << "% of pixels off by more than 32; wrote " << keep << " and " << diff
                          << " (SLOTFRONT_UPDATE_GOLDENS=1 accepts a change made on purpose)";
        }
    }

private:
    fs::path m_dir;
};

// Two kinds of failure are told apart: a bad command line exits with 2 and prints the usage, while
// a well-formed one whose picture cannot be written exits with 1.
TEST_F(Screenshot, BadCommandLinesAreRefusedWithTheUsage) {
    struct Case {
        std::string args;
        const char* message;
    };
    const Case cases[] = {
        {"", "FILE.png is required"},
        {"a.png b.png", "unexpected argument 'b.png'"},
        {"a.png --window 540", "--window takes WIDTHxHEIGHT (16 to 8192 each), not '540'"},
        {"a.png --window 8x8", "--window takes WIDTHxHEIGHT (16 to 8192 each), not '8x8'"},
        {"a.png --at -1", "--at takes a number of seconds from 0 to 3600, not '-1'"},
        {"a.png --at soon", "--at takes a number of seconds from 0 to 3600, not 'soon'"},
        {"a.png --script /nonexistent/x.script",
         "cannot read the script '/nonexistent/x.script': No such file or directory"},
        {"a.png --levels 3", "unknown option '--levels'"},
        // The picture is a PNG whatever the name says: a name that says otherwise is a slip.
        {"a.jpg", "a.jpg: the picture's file name must end in .png"},
        {"shot", "shot: the picture's file name must end in .png"},
        {".png", ".png: the picture's file name must end in .png"},
        {"--icon icon.ico", "icon.ico: the picture's file name must end in .png"},
    };
    for (const Case& c : cases) {
        std::string err;
        EXPECT_EQ(Run(c.args, &err), 2) << c.args;
        EXPECT_NE(err.find(std::string("slotfront: screenshot: ") + c.message), std::string::npos) << err;
        EXPECT_NE(err.find("Usage: slotfront screenshot"), std::string::npos) << err;
    }
    std::string err;
    EXPECT_EQ(Run("'" + (dir() / "no-such-dir" / "x.png").string() + "' --window 64x64", &err), 1);
    EXPECT_NE(err.find("no-such-dir/x.png: No such file or directory"), std::string::npos) << err;
    // Any case of the suffix is a PNG's.
    EXPECT_EQ(Run("'" + (dir() / "UPPER.PNG").string() + "' --window 64x64", &err), 0) << err;
}

TEST_F(Screenshot, WritesAPictureOfTheAskedSizeAndLeavesTheSavesAlone) {
    const fs::path shot = dir() / "first.png";
    const fs::path home = dir() / "home";
    // Must exist before the run, since is_empty throws on a missing path. XDG_DATA_HOME lies below
    // it, so a write through either variable would leave an entry here.
    fs::create_directories(home);
    std::string err;
    ASSERT_EQ(Run("'" + shot.string() + "' --window 90x160", &err,
                  "HOME='" + home.string() + "' XDG_DATA_HOME='" + (home / "data").string() + "'"),
              0)
        << err;
    // The run saved into a temporary directory, not the player's.
    EXPECT_TRUE(fs::is_empty(home)) << "wrote under " << home;
    Image image;
    ASSERT_TRUE(image.Load(shot));
    EXPECT_EQ(image.width, 90);
    EXPECT_EQ(image.height, 160);
    // Not a blank picture: many colours.
    std::set<unsigned> colours;
    // Packs red, green and blue into one 24-bit number, leaving alpha out, so that the set counts
    // distinct visible colours.
    for (size_t i = 0; i < image.rgba.size(); i += 4)
        colours.insert(unsigned(image.rgba[i]) << 16 | unsigned(image.rgba[i + 1]) << 8 | image.rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u);
}

TEST_F(Screenshot, IdleArmyMatchesItsGolden) {
    ExpectGolden("idle", "idle.script", "");
}

TEST_F(Screenshot, FightMatchesItsGolden) {
    ExpectGolden("fight", "fight.script", "12.6");
}

TEST_F(Screenshot, MergeMatchesItsGolden) {
    ExpectGolden("merge", "merge.script", "7.35");
}

} // namespace
