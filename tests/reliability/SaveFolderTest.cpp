// The save folder against what else may be there: a second run, a live writer's temporary,
// copies with planted names, links, devices, a missing home, and files or input that would
// cost far more than their size. End to end through the game binary.
#include "Run.h"
#include "Saves.h"
#include "game/save/SaveFormat.h"
#include "game/save/SaveJson.h"
#include "support/HostileSaves.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace reliability;
using Velmo::Data::GameData;
using Json = nlohmann::json;

namespace {

// The game started by hand: another run that lives while the test does its work.
class Running {
public:
    Running(const std::vector<std::string>& args, const fs::path& scratch) {
        std::vector<std::string> all{SLOTFRONT_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string err = (scratch / "running-stderr.txt").string();
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (posix_spawn(&m_pid, SLOTFRONT_BINARY, &actions, nullptr, argv.data(), environ) != 0)
            m_pid = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Running() { Stop(SIGKILL); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    // Until it plays (its signal handlers are in) or `seconds` pass.
    bool WaitUntilPlaying(double seconds = 30) const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (m_pid && std::chrono::steady_clock::now() < until) {
            if (Catches(m_pid, SIGTERM))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    pid_t pid() const { return m_pid; }
    // The exit status, 128 + signal when one ended it.
    int Stop(int signal) {
        if (!m_pid)
            return -1;
        ::kill(m_pid, signal);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    pid_t m_pid = 0;
};

// The game in a process of our own making: the environment given exactly, in a folder that
// may be deleted before the game starts.
RunResult RunIn(const std::vector<std::string>& args, const std::vector<std::string>& env,
                const fs::path& cwd, bool deleteCwd, const fs::path& scratch) {
    const fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    RunResult r;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(o, 1);
        ::dup2(e, 2);
        if (::chdir(cwd.c_str()) != 0 || (deleteCwd && ::rmdir(cwd.c_str()) != 0))
            ::_exit(200);
        std::vector<std::string> all{SLOTFRONT_BINARY};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv, envp;
        for (std::string& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> envCopy = env;
        for (const char* keep :
             {"ASAN_OPTIONS", "UBSAN_OPTIONS", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "TMPDIR"})
            if (const char* v = std::getenv(keep))
                envCopy.push_back(std::string(keep) + "=" + v);
        for (std::string& e2 : envCopy)
            envp.push_back(e2.data());
        envp.push_back(nullptr);
        ::execve(SLOTFRONT_BINARY, argv.data(), envp.data());
        ::_exit(201);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.signalled = WIFSIGNALED(status);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = ReadText(out);
    r.err = ReadText(err);
    return r;
}

struct Folder {
    Scratch dir{"folder"};
    fs::path data() const { return dir.path() / "data"; }
    fs::path bin(const std::string& name = "") const { return data() / "bin" / name; }

    Folder() { fs::create_directories(bin()); }

    std::vector<std::string> GameArgs(const std::string& frames = "5") const {
        return {"--headless", "--frames", frames, "--data-dir", data().string()};
    }
    RunResult Game() const { return Tool(GameArgs()); }
    RunResult Tool(std::vector<std::string> args, RunSpec spec = {}) const {
        spec.args = std::move(args);
        return RunBinary(spec, dir.path());
    }
    RunResult Write(const fs::path& file, const std::string& json) const {
        WriteText(dir / "record.json", json);
        return Tool({"save", "write", file.string()}, RunSpec().Stdin(dir / "record.json"));
    }
    std::optional<GameData> Progress() const { return ReadProgress(bin("400.dat")); }
    std::vector<fs::path> Aside() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(bin()))
            if (e.path().filename().string().starts_with("400.dat.unreadable-"))
                out.push_back(e.path());
        return out;
    }
    std::vector<std::string> AsideContents() const {
        std::vector<std::string> out;
        for (const fs::path& p : Aside())
            out.push_back(ReadText(p));
        std::sort(out.begin(), out.end());
        return out;
    }
};

bool Locked(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

} // namespace

// Two runs on one data folder deleted each other's temporary saves and overwrote each
// other's progress without a word. Now the second refuses to start, status 1, naming the
// folder and the run holding it; the tool that only reads still works, and so does a new
// run once the first has quit, or died.
TEST(TwoRuns, ASecondRunOnTheSameFolderRefusesToStart) {
    Folder f;
    WriteText(f.bin("400.dat"), Encoded(Record(6, 700)));
    for (const int end : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(end == SIGTERM ? "the first quits" : "the first is killed");
        Running first({"--headless", "--data-dir", f.data().string()}, f.dir.path());
        ASSERT_TRUE(first.WaitUntilPlaying());
        // The holder writes its process id once the lock is its own.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (ReadText(f.data() / "lock") != std::to_string(first.pid()) + "\n" &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(Locked(f.data() / "lock"));
        const std::vector<std::vector<std::string>> seconds = {
            f.GameArgs(),
            {"autoplay", "--levels", "1", "--data-dir", f.data().string()},
        };
        for (const auto& args : seconds) {
            const RunResult r = f.Tool(args);
            EXPECT_EQ(r.status, 1) << args[0] << ": " << r.err;
            EXPECT_NE(r.err.find(f.data().string() + " is in use by another slotfront (process "),
                      std::string::npos)
                << r.err;
        }
        WriteText(f.dir / "script.txt", "buy tank\n");
        RunResult r = f.Tool({"play", "--headless", "--script", (f.dir / "script.txt").string(), "--data-dir",
                              f.data().string()});
        EXPECT_EQ(r.status, 1) << r.err;
        r = f.Write(f.bin("400.dat"), save::ToJson(Record(1, 1)).dump());
        EXPECT_EQ(r.status, 1) << "save write into a running game's folder: " << r.err;
        r = f.Tool({"save", "show", f.bin("400.dat").string()});
        EXPECT_EQ(r.status, 0) << "reading is never locked out: " << r.err;
        EXPECT_NE(r.out.find("\"level\":6"), std::string::npos) << r.out;

        EXPECT_EQ(first.Stop(end), end == SIGTERM ? 0 : 128 + SIGKILL);
        r = f.Game();
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_TRUE(f.Progress());
        EXPECT_EQ(f.Progress()->level, 6);
    }
}

// A save cleared every file of its temporary pattern, so it deleted the file another
// process was writing at that moment. Only a dead writer's temporary goes now.
TEST(TwoRuns, ALiveWritersTemporaryIsNeverRemoved) {
    Folder f;
    const fs::path live = f.bin("400.dat.tmp-Live01"), dead = f.bin("400.dat.tmp-Dead01");
    WriteText(live, "being written");
    WriteText(dead, "left by a killed run");
    const int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    const RunResult r = f.Game();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(f.Progress()) << "the game saved";
    EXPECT_EQ(ReadText(live), "being written");
    EXPECT_FALSE(fs::exists(dead)) << "a dead writer's temporary is cleared";
    ::close(held);
}

// The copies of unreadable files were ordered by the time in their names, so three planted
// names from the future (or copies made under a clock that ran ahead) had each new copy
// pruned the moment it was made, and a number after the time overflowed. Copies are ordered
// by when they were moved there now, and the one just made always stays.
TEST(KeptAside, TheNewestCopiesStayWhateverTheNamesSay) {
    Folder f;
    for (const char* planted : {"99991231T235959Z", "99991231T235959Z-99999999999999999999999", "-1"})
        WriteText(f.bin(std::string("400.dat.unreadable-") + planted), "planted");
    std::vector<std::string> junk;
    for (int run = 0; run < 3; ++run) {
        junk.push_back("damaged progress " + std::to_string(run));
        WriteText(f.bin("400.dat"), junk.back());
        const RunResult r = f.Game();
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(f.Aside().size(), 3u);
        const auto kept = f.AsideContents();
        EXPECT_NE(std::find(kept.begin(), kept.end(), junk.back()), kept.end()) << "run " << run;
    }
    EXPECT_EQ(f.AsideContents(), junk) << "the planted names went first, the game's copies stayed";
}

struct LinkCase {
    const char* name;
    const char* link; // relative to the data folder ("" for the folder itself)
};

void PrintTo(const LinkCase& c, std::ostream* os) {
    *os << c.name;
}

class LinkedFolders : public ::testing::TestWithParam<LinkCase> {};

// A link in place of bin/ or the data folder had the game read and write the saves where
// it pointed. Such a run now refuses to start, and the folder pointed at keeps its files.
TEST_P(LinkedFolders, RefuseToStartAndLeaveTheTargetAlone) {
    Folder f;
    const fs::path victim = f.dir / "victim";
    fs::create_directories(victim / "bin");
    const std::string good = Encoded(Record(9, 9));
    WriteText(victim / "bin" / "400.dat", good);
    const fs::path at = std::string(GetParam().link).empty() ? f.data() : f.data() / GetParam().link;
    fs::remove_all(at);
    fs::create_directory_symlink(std::string(GetParam().link).empty() ? victim : victim / "bin", at);
    const RunResult r = f.Game();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(at.string() + " is a symbolic link"), std::string::npos) << r.err;
    EXPECT_EQ(ReadText(victim / "bin" / "400.dat"), good);
    std::size_t files = 0;
    for (const auto& e : fs::recursive_directory_iterator(victim))
        files += e.is_regular_file();
    EXPECT_EQ(files, 1u) << "nothing new where the link points";
}

INSTANTIATE_TEST_SUITE_P(Table, LinkedFolders,
                         ::testing::Values(LinkCase{"Bin", "bin"}, LinkCase{"DataFolder", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// With no HOME and no XDG_DATA_HOME the game fell back to the current folder, and with that
// folder deleted it aborted; a relative XDG_DATA_HOME was used as it stood. Now the first
// says where it cannot save (status 1) and the second is ignored for HOME's folder.
TEST(Homeless, TheGameSaysWhereItCannotSave) {
    Folder f;
    const fs::path gone = f.dir / "gone";
    fs::create_directories(gone);
    RunResult r = RunIn({"--headless", "--frames", "5"}, {}, gone, true, f.dir.path());
    EXPECT_FALSE(r.signalled) << r.err;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("nowhere to save: HOME and XDG_DATA_HOME are unset"), std::string::npos) << r.err;

    // The fallback when the current folder is there.
    fs::create_directories(f.dir / "here");
    r = RunIn({"--headless", "--frames", "5"}, {}, f.dir / "here", false, f.dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(f.dir / "here" / "slotfront-data" / "bin" / "400.dat"));

    const fs::path home = f.dir / "home";
    r = RunIn({"--headless", "--frames", "5"}, {"HOME=" + home.string(), "XDG_DATA_HOME=relative/xdg"},
              f.dir.path(), false, f.dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(home / ".local" / "share" / "slotfront" / "bin" / "400.dat"));
    EXPECT_FALSE(fs::exists(f.dir / "relative")) << "a relative XDG_DATA_HOME is not a place";
}

// save write renamed its file over whatever stood at FILE, a device node included.
TEST(Devices, SaveWriteNeverReplacesADevice) {
    Folder f;
    const fs::path node = f.bin("400.dat");
    if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    const RunResult r = f.Write(node, save::ToJson(Record(2, 50)).dump());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("is a device; save write replaces only regular files"), std::string::npos) << r.err;
    struct stat st {};
    ASSERT_EQ(::lstat(node.c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "the node was replaced";
}

namespace {} // namespace

struct CostCase {
    const char* name;
    std::string bytes;
    const char* refusal; // what save show says
};

void PrintTo(const CostCase& c, std::ostream* os) {
    *os << c.name;
}

class CostlyFiles : public ::testing::TestWithParam<CostCase> {};

// A 1 MiB progress file made the reader reserve over 500 MiB (each object's value slots
// before their bytes were seen, nested thirty deep) or tens of MiB of member tables. Such
// files are refused before their tables are made: save show says why, and the game starts
// from the default record with the file kept aside.
TEST_P(CostlyFiles, AreRefusedBeforeTheyCost) {
    const CostCase& c = GetParam();
    Folder f;
    WriteText(f.bin("400.dat"), c.bytes);
    RunResult r = f.Tool({"save", "show", f.bin("400.dat").string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
    r = f.Game();
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(f.Progress());
    EXPECT_EQ(f.Progress()->coin, 250.0);
    EXPECT_EQ(f.AsideContents(), std::vector<std::string>{c.bytes});
}

INSTANTIATE_TEST_SUITE_P(Table, CostlyFiles,
                         ::testing::Values(CostCase{"NestedReservations", hostile::NestedReservations(),
                                                    "bytes of tables (24 per byte of its 1048576)"},
                                           CostCase{"MemberTables", hostile::MemberTables(),
                                                    "bytes of tables (24 per byte of its 1048576)"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct InputCase {
    const char* name;
    std::string json;
    const char* refusal;
};

void PrintTo(const InputCase& c, std::ostream* os) {
    *os << c.name;
}

class CostlyInput : public ::testing::TestWithParam<InputCase> {};

// save write built any 16 MiB document before looking at it: deep nesting or millions of
// small values cost over a GiB. Both are refused now before a document is built.
TEST_P(CostlyInput, SaveWriteRefusesItUnbuilt) {
    Folder f;
    const RunResult r = f.Write(f.bin("400.dat"), GetParam().json);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(GetParam().refusal), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(f.bin("400.dat")));
}

INSTANTIATE_TEST_SUITE_P(Table, CostlyInput,
                         ::testing::Values(InputCase{"Deep", std::string(std::size_t{4} << 20, '['),
                                                     "nested deeper than 16 levels"},
                                           InputCase{"ManyValues",
                                                     "{\"Slots\": [" +
                                                         [] {
                                                             std::string s = "0";
                                                             for (int i = 0; i < 100000; ++i)
                                                                 s += ",0";
                                                             return s;
                                                         }() +
                                                         "]}",
                                                     "more than 32832 values"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Designer data nested a thousand deep was built in full before it was looked at; it stops
// start-up now, naming the file.
TEST(CostlyInput, DeepDesignerDataStopsStartUp) {
    Folder f;
    const fs::path copy = f.dir / "designer";
    fs::create_directories(copy);
    for (const auto& e : fs::directory_iterator(fs::path(SLOTFRONT_SOURCE_DIR) / "data"))
        fs::copy_file(e.path(), copy / e.path().filename());
    WriteText(copy / "stages.json", "{\"stages\": " + std::string(1000, '[') + std::string(1000, ']') + "}");
    const RunResult r = f.Tool(f.GameArgs(), RunSpec().With("SLOTFRONT_DATA_DIR", copy.string()));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("stages.json: nested deeper than 64 levels"), std::string::npos) << r.err;
}

// A progress file with a NaN or infinite coin was played (every price affordable, or none)
// and saved again; save show printed it as null, which save write refuses. Now the file is
// damaged: kept aside, the default record played, and save show says why.
TEST(Values, ACoinThatIsNotFiniteIsADamagedFile) {
    for (const double coin :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(coin);
        Folder f;
        const std::string bytes = Encoded(Record(5, coin));
        WriteText(f.bin("400.dat"), bytes);
        RunResult r = f.Tool({"save", "show", f.bin("400.dat").string()});
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.err.find(std::isnan(coin) ? "coin is NaN" : "coin is infinite"), std::string::npos)
            << r.err;
        r = f.Game();
        EXPECT_EQ(r.status, 0) << r.err;
        ASSERT_TRUE(f.Progress());
        EXPECT_EQ(f.Progress()->coin, 250.0);
        EXPECT_EQ(f.Progress()->level, 0);
        EXPECT_EQ(f.AsideContents(), std::vector<std::string>{bytes});
    }
}

// save write wrote records the game then refused to read (over its 1 MiB): it refuses them,
// and whatever save show prints, save write takes back byte for byte.
TEST(Values, SaveWriteRefusesWhatTheGameWouldNotRead) {
    Folder f;
    Json slots = Json::array();
    for (int i = 0; i < 4096; ++i)
        slots.push_back({{"IsActive", true}, {"unitID", std::string(300, 'T') + std::to_string(i)}});
    Json record = save::ToJson(Record(3, 10));
    record["Slots"] = slots;
    RunResult r = f.Write(f.bin("400.dat"), record.dump());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("more than the 1048576 the game reads"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(f.bin("400.dat")));

    const std::string fixtures = std::string(SLOTFRONT_FIXTURES) + "/nrbf";
    for (const auto& e : fs::directory_iterator(fixtures)) {
        if (e.path().extension() != ".dat")
            continue;
        SCOPED_TRACE(e.path().filename().string());
        r = f.Tool({"save", "show", e.path().string()});
        ASSERT_EQ(r.status, 0) << r.err;
        const fs::path back = f.dir / "back.dat";
        ASSERT_EQ(f.Write(back, r.out).status, 0);
        EXPECT_EQ(f.Tool({"save", "show", back.string()}).out, r.out);
    }
}
