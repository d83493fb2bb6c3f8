#include "tools/BalanceRunner.h"

#include "app/TempDir.h"
#include "engine/core/Application.h"
#include "engine/core/World.h"
#include "engine/platform/Process.h"
#include "tools/BalanceCampaign.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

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

// What the pool's threads share: the next campaign to take, and what each campaign gave.
struct Pool {
    Pool(const BalanceOptions& o, std::filesystem::path w)
        : options(o), work(std::move(w)), campaigns(size_t(o.seeds)), status(size_t(o.seeds), 1) {}
    const BalanceOptions& options;
    const std::filesystem::path work;
    CampaignControl control;
    std::atomic<int> next{0};
    std::vector<std::vector<BalanceAttempt>> campaigns; // each written by its own thread only
    std::mutex mutex;                                   // guards what follows
    std::condition_variable ended;
    std::vector<int> status;
    int done = 0;
};

// One seed's campaign in a fresh world of its own on the calling thread.
int PlayCampaign(Pool& pool, int index) {
    const std::string name = "seed-" + std::to_string(index);
    try {
        engine::World world;
        const engine::WorldScope in(world);
        return RunCampaign(pool.options, std::uint64_t(index + 1), pool.work / name, pool.control,
                           pool.campaigns[size_t(index)]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "slotfront: balance: the campaign of seed %d failed: %s\n", index + 1, e.what());
        return 1;
    }
}

// A thread of the pool: campaign after campaign until none is left or the run stops. Named,
// so that a look at the process tells its campaigns from the libraries' threads.
void Work(Pool& pool) {
    engine::platform::NameThisThread("campaign");
    for (int index = pool.next++; index < pool.options.seeds && !pool.control.stop; index = pool.next++) {
        const int status = PlayCampaign(pool, index);
        const std::lock_guard lock(pool.mutex);
        pool.status[size_t(index)] = status;
        ++pool.done;
        pool.ended.notify_one();
    }
}

// Stops the campaigns still playing and waits for their threads.
void StopAll(Pool& pool, std::vector<std::thread>& threads) {
    pool.control.stop = true;
    for (std::thread& t : threads)
        t.join();
    threads.clear();
}

// Shows the progress until every campaign has ended; the signal that stopped the run, or 0.
int WatchCampaigns(Pool& pool, Progress& progress) {
    std::unique_lock lock(pool.mutex);
    while (pool.done < pool.options.seeds) {
        if (const int signal = engine::Application::quitSignal())
            return signal;
        const int done = pool.done;
        lock.unlock();
        progress.Show(pool.control.fights, done);
        lock.lock();
        pool.ended.wait_for(lock, std::chrono::milliseconds(200));
    }
    return 0;
}

} // namespace

int RunCampaigns(const BalanceOptions& options, BalanceRuns& runs) {
    runs = BalanceRuns{};
    // Each campaign's saves, which the game writes as it plays.
    TempDir work("slotfront-balance-runs");
    if (work.path().empty()) {
        std::fprintf(stderr, "slotfront: balance: no temporary directory for the runs\n");
        return 1;
    }
    Pool pool(options, work.path());
    Progress progress(options.seeds);
    std::vector<std::thread> threads;
    try {
        for (int j = 0; j < std::min(options.jobs, options.seeds); ++j)
            threads.emplace_back(Work, std::ref(pool));
    } catch (const std::system_error&) {
        StopAll(pool, threads);
        std::fprintf(stderr, "slotfront: balance: cannot start a campaign\n");
        return 1;
    }
    const int signal = WatchCampaigns(pool, progress);
    StopAll(pool, threads);
    if (signal) {
        progress.End();
        std::fprintf(stderr,
                     "slotfront: balance: stopped by signal %d after %d of %d campaigns; nothing written\n",
                     signal, pool.done, options.seeds);
        return 128 + signal;
    }
    runs.campaigns = std::move(pool.campaigns);
    for (size_t s = 0; s < runs.campaigns.size(); ++s) {
        runs.fights += runs.campaigns[s].size();
        runs.failed += pool.status[s] != 0;
    }
    progress.Show(runs.fights, pool.done);
    progress.End();
    return 0;
}
