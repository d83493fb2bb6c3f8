// What a hostile save file or `save write` input costs the game binary: peak resident memory
// and wall time of the whole process, read from the kernel when it ends. Each 1 MiB file is
// shown with `save show` and started from as the progress file; each 16 MiB input is given
// to `save write`. Targets: under 64 MiB and 0.2 s for the files, under 128 MiB for the
// inputs (bench/targets.json). The program fails when a file is read differently than it
// should be (accepted or refused).
#include "game/save/SaveFormat.h"
#include "support/Check.h"
#include "support/HostileSaves.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

using hostile::kMiB;

struct SaveCase {
    const char* name;
    bool accepted;
    std::string bytes;
};

std::vector<SaveCase> SaveCases() {
    std::vector<SaveCase> cases;
    Velmo::Data::GameData legal;
    legal.Slots.emplace();
    for (int i = 0; i < 4096; ++i)
        legal.Slots->push_back(Velmo::Data::SlotData{true, std::string(200, 'T') + std::to_string(i)});
    std::vector<std::uint8_t> out;
    save::EncodeGameData(legal, out);
    cases.push_back({"legal_4096_slots", true, std::string(out.begin(), out.end())});
    cases.push_back({"nested_reservations", false, hostile::NestedReservations()});
    cases.push_back({"member_tables", false, hostile::MemberTables()});
    // As many (empty) string objects as member values as fit.
    StreamBuilder strings = hostile::ClassOf(kMiB / 8);
    for (std::int32_t k = 0; strings.size() + 6 < kMiB; ++k)
        strings.u8(6).i32(k + 3).str("");
    cases.push_back({"string_objects", false, hostile::Padded(strings)});
    std::mt19937 rng(5);
    std::string noise(kMiB, '\0');
    for (char& c : noise)
        c = static_cast<char>(rng());
    cases.push_back({"random_bytes", false, noise});
    return cases;
}

struct InputCase {
    const char* name;
    std::string json;
};

std::vector<InputCase> InputCases() {
    const std::size_t size = 16 * kMiB - 64;
    std::string zeros = "[0";
    while (zeros.size() + 3 < size)
        zeros += ",0";
    std::string record =
        "{\"Slots\": [{\"IsActive\": true, \"unitID\": \"" + std::string(size - 300, 'T') +
        "\"}], \"MaxUnLockedDroneLevel\": 1, \"MaxUnLockedTankLevel\": 1, \"level\": 0, \"coin\": 1, "
        "\"TotalTank\": 1, \"TotalDrone\": 0, \"TotalLevelsPlayed\": 0, \"IsPremium\": false}";
    return {{"small_values", zeros + "]"}, {"deep", std::string(size, '[')}, {"one_long_id", record}};
}

struct Cost {
    int status = -1;
    double peakMiB = 0;
    double seconds = 0;
};

// The peak a child reports includes the memory of whatever process it was started from (its
// first image's), so the game is started from a fresh, small copy of this program, which
// forks it, waits and writes the game's figures to its standard output.
int MeasureChild(char** argv) {
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid)
        return 1;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%d %ld %.6f\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
                usage.ru_maxrss, seconds);
    return 0;
}

// Runs the game binary to its end, standard input from `in`, output discarded.
Cost Run(std::vector<std::string> args, const fs::path& in, const fs::path& scratch) {
    args.insert(args.begin(), {"/proc/self/exe", "--measure-child", SLOTFRONT_BINARY});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const fs::path figures = scratch / "figures.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, figures.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Cost cost;
    pid_t pid = 0;
    std::string self = fs::read_symlink("/proc/self/exe").string();
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid)
        return cost;
    long kib = 0;
    std::ifstream(figures) >> cost.status >> kib >> cost.seconds;
    cost.peakMiB = double(kib) / 1024.0;
    return cost;
}

class Scratch {
public:
    Scratch() {
        std::random_device rd;
        m_path = fs::temp_directory_path() /
                 ("slotfront-bench-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        fs::create_directories(m_path / "bin");
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const fs::path& path() const { return m_path; }

private:
    fs::path m_path;
};

void Put(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

void Report(benchmark::State& state, const Cost& c) {
    state.counters["peak_rss_MiB"] = c.peakMiB;
    state.counters["seconds"] = c.seconds;
}

// `save show` on the file: status 0 when it is accepted, 1 when refused.
void SaveShow(benchmark::State& state, const SaveCase& c) {
    Scratch dir;
    Put(dir.path() / "file.dat", c.bytes);
    Cost cost;
    for (auto _ : state)
        cost = Run({"save", "show", (dir.path() / "file.dat").string()}, "/dev/null", dir.path());
    Report(state, cost);
    if (cost.status != (c.accepted ? 0 : 1))
        bench::Fail(state, "save show ended with status " + std::to_string(cost.status));
}

// A game start (one frame) from the file as its progress: it starts either way.
void SaveStart(benchmark::State& state, const SaveCase& c) {
    Scratch dir;
    Cost cost;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dir.path() / "bin");
        fs::create_directories(dir.path() / "bin");
        Put(dir.path() / "bin" / "400.dat", c.bytes);
        state.ResumeTiming();
        cost =
            Run({"--headless", "--frames", "1", "--data-dir", dir.path().string()}, "/dev/null", dir.path());
    }
    Report(state, cost);
    if (cost.status != 0)
        bench::Fail(state, "the game ended with status " + std::to_string(cost.status));
}

// `save write` of the input: each of these is refused, with status 1.
void SaveWrite(benchmark::State& state, const InputCase& c) {
    Scratch dir;
    Put(dir.path() / "input.json", c.json);
    Cost cost;
    for (auto _ : state)
        cost =
            Run({"save", "write", (dir.path() / "out.dat").string()}, dir.path() / "input.json", dir.path());
    Report(state, cost);
    if (cost.status != 1)
        bench::Fail(state, "save write ended with status " + std::to_string(cost.status));
}

void Register() {
    static const std::vector<SaveCase> saves = SaveCases();
    static const std::vector<InputCase> inputs = InputCases();
    for (const SaveCase& c : saves) {
        benchmark::RegisterBenchmark((std::string("BM_SaveShow/") + c.name).c_str(), SaveShow, c)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("BM_SaveStart/") + c.name).c_str(), SaveStart, c)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (const InputCase& c : inputs)
        benchmark::RegisterBenchmark((std::string("BM_SaveWrite/") + c.name).c_str(), SaveWrite, c)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::string_view(argv[1]) == "--measure-child")
        return MeasureChild(argv + 2);
    Register();
    return bench::Main(argc, argv);
}
