#include "tools/BalanceRunner.h"

#include "app/TempDir.h"
#include "engine/core/Application.h"
#include "tools/BalanceCampaign.h"
#include "tools/BalanceMergeTrial.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

size_t CountLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    return size_t(std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

// A bar redrawn in place on a terminal; elsewhere (a log, a pipe) a line for each change.
class Progress {
public:
    explicit Progress(int total) : m_total(total), m_terminal(::isatty(STDERR_FILENO) == 1) {}
    void Show(size_t fights, int done) {
        if (!m_terminal && fights == m_fights && done == m_done)
            return;
        m_fights = fights;
        m_done = done;
        const int width = 30;
        const int filled = m_total ? done * width / m_total : width;
        std::fprintf(stderr, "%sbalance: [%s%s] %d/%d campaigns, %zu fights%s", m_terminal ? "\r" : "",
                     std::string(size_t(filled), '#').c_str(),
                     std::string(size_t(width - filled), '.').c_str(), done, m_total, fights,
                     m_terminal ? "" : "\n");
        std::fflush(stderr);
    }
    void End() {
        if (m_terminal)
            std::fputc('\n', stderr);
    }

private:
    int m_total;
    bool m_terminal;
    size_t m_fights = size_t(-1);
    int m_done = -1;
};

// Ends every campaign still running and reaps it.
void StopCampaigns(std::map<pid_t, int>& running) {
    for (const auto& [pid, seed] : running)
        ::kill(pid, SIGKILL);
    for (const auto& [pid, seed] : running)
        ::waitpid(pid, nullptr, 0);
    running.clear();
}

// Forks the campaign of seed index `index` (seed index + 1), its fights going to `lines`.
pid_t StartCampaign(const BalanceOptions& options, int index, const std::filesystem::path& lines,
                    const std::filesystem::path& saves, pid_t parent) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        BecomeChild(parent);
        std::FILE* out = std::fopen(lines.c_str(), "w");
        int status = out ? RunCampaign(options, std::uint64_t(index + 1), saves, out) : 1;
        if (out && std::fclose(out) != 0)
            status = 1;
        std::fflush(nullptr);
        ::_exit(status);
    }
    return pid;
}

} // namespace

int RunCampaigns(const BalanceOptions& options, BalanceRuns& runs) {
    runs = BalanceRuns{};
    TempDir work("slotfront-balance-runs");
    if (work.path().empty()) {
        std::fprintf(stderr, "slotfront: balance: no temporary directory for the runs\n");
        return 1;
    }
    auto linesOf = [&](int seed) { return work.path() / ("seed-" + std::to_string(seed) + ".jsonl"); };
    auto dataOf = [&](int seed) { return work.path() / ("seed-" + std::to_string(seed) + "-saves"); };
    std::map<pid_t, int> running;
    int next = 0, done = 0;
    Progress progress(options.seeds);
    const pid_t parent = ::getpid();
    while (done < options.seeds) {
        if (const int signal = engine::Application::quitSignal()) {
            StopCampaigns(running);
            progress.End();
            std::fprintf(
                stderr,
                "slotfront: balance: stopped by signal %d after %d of %d campaigns; nothing written\n",
                signal, done, options.seeds);
            return 128 + signal;
        }
        while (int(running.size()) < options.jobs && next < options.seeds) {
            const pid_t pid = StartCampaign(options, next, linesOf(next), dataOf(next), parent);
            if (pid < 0) {
                StopCampaigns(running);
                progress.End();
                std::fprintf(stderr, "slotfront: balance: cannot start a campaign\n");
                return 1;
            }
            running[pid] = next++;
        }
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid > 0 && running.erase(pid)) {
            ++done;
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                ++runs.failed;
            continue;
        }
        size_t fights = 0;
        for (int s = 0; s < next; ++s)
            fights += CountLines(linesOf(s));
        progress.Show(fights, done);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    runs.campaigns.assign(size_t(options.seeds), {});
    runs.fights = 0;
    for (int s = 0; s < options.seeds; ++s) {
        std::ifstream in(linesOf(s));
        for (std::string line; std::getline(in, line);) {
            runs.campaigns[size_t(s)].push_back(FromJson(nlohmann::json::parse(line)));
            ++runs.fights;
        }
    }
    progress.Show(runs.fights, done);
    progress.End();
    return 0;
}
