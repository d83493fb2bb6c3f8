// Many autoplay levels in one process under the sanitizers, with AddressSanitizer's
// quarantine off so that its resident memory is the game's own: it must stay flat. ./test
// plays SLOTFRONT_SOAK_LEVELS (300 by default); bench/reliability.sh plays 1,000.
#include "Run.h"

#include <gtest/gtest.h>

using namespace reliability;

namespace {

long ResidentKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

int LinesIn(const fs::path& p) {
    std::ifstream in(p);
    int n = 0;
    for (std::string line; std::getline(in, line);)
        ++n;
    return n;
}

} // namespace

TEST(Soak, AutoplayMemoryStaysFlatOverManyLevels) {
    const char* env = std::getenv("SLOTFRONT_SOAK_LEVELS");
    const int levels = env && *env ? std::atoi(env) : 300;
    Scratch dir("soak");
    const std::string asan = std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "");
    const std::string options = (asan.empty() ? "" : asan + ":") + "quarantine_size_mb=0";
    std::vector<std::string> args{SLOTFRONT_BINARY, "autoplay", "--levels",   std::to_string(levels),
                                  "--seed",         "3",        "--data-dir", dir.path().string()};
    const fs::path out = dir / "out.jsonl";
    const std::string line = "ASAN_OPTIONS=" + ShellQuote(options) + " exec " +
                             [&] {
                                 std::string s;
                                 for (const std::string& a : args)
                                     s += ShellQuote(a) + " ";
                                 return s;
                             }() +
                             "> " + ShellQuote(out.string()) + " 2>/dev/null";
    std::vector<std::string> sh{"/bin/sh", "-c", line};
    std::vector<char*> argv;
    for (std::string& a : sh)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), environ), 0);

    // Resident memory by the number of levels finished when it was read.
    std::vector<std::pair<int, long>> samples;
    const auto t0 = std::chrono::steady_clock::now();
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        const long kb = ResidentKb(pid);
        if (kb > 0)
            samples.emplace_back(LinesIn(out), kb);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // One line per fight (a lost level is fought again), then the summary.
    const int fights = LinesIn(out) - 1;
    ASSERT_GE(fights, levels);
    EXPECT_NE(ReadText(out).find("{\"summary\":{\"levels\":" + std::to_string(levels) +
                                 ",\"fights\":" + std::to_string(fights) + ","),
              std::string::npos);

    // After the first tenth of the levels (pools and caches warm), the peak of the second
    // half may not stand above the peak of the first half by more than a little.
    long firstHalf = 0, secondHalf = 0;
    for (const auto& [done, kb] : samples) {
        if (done < levels / 10)
            continue;
        (done < levels / 2 ? firstHalf : secondHalf) =
            std::max(done < levels / 2 ? firstHalf : secondHalf, kb);
    }
    std::printf("soak: %d levels in %.1f s, resident peak %ld KiB (levels %d-%d) then %ld KiB (after)\n",
                levels, seconds, firstHalf, levels / 10, levels / 2, secondHalf);
    ASSERT_GT(firstHalf, 0);
    ASSERT_GT(secondHalf, 0);
    EXPECT_LE(secondHalf, firstHalf + firstHalf / 20 + 2048) << "memory grows with the levels played";
}
