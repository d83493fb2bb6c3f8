/*
 * Tracks, per world, which files are currently unsaved, plus one headline for a caller to pick up.
 * Failed() records and logs a failure, Saved() drops that file's entry, and TakeNews() hands the
 * headline out once. One mutex guards both the list and the headline.
 */
#include "engine/core/SaveReport.h"

#include "engine/core/Log.h"
#include "engine/core/MessageText.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <utility>

namespace engine::SaveReport {

namespace {

struct Failure {
    std::filesystem::path file;
    std::string message; // "progress not saved: PATH: REASON"
};

struct State {
    std::mutex mutex;
    std::vector<Failure> failures; // one per unsaved file
    // Holds the newest headline alone: a second failure before TakeNews() replaces the first, and
    // Saved() does not withdraw it.
    std::optional<std::string> news;
};

// The current world's saves.
State& TheState() {
    return World::Current().Get<State>();
}

} // namespace

void Failed(std::string_view what, const std::filesystem::path& file, std::error_code ec) {
    std::string reason = ec.message();
    std::string said = std::string(what) + " not saved: " + ShownPath(file.string()) + ": " + reason;
    State& s = TheState();
    {
        const std::lock_guard lock(s.mutex);
        const auto it = std::find_if(s.failures.begin(), s.failures.end(),
                                     [&](const Failure& f) { return f.file == file; });
        if (it != s.failures.end() && it->message == said)
            return; // the same failure again: said already
        if (it != s.failures.end())
            it->message = said;
        else
            s.failures.push_back({file, said});
        // Leaves out the path that the log line has: "progress" gives "Progress not saved: " and
        // the reason.
        std::string headline = std::string(what) + " not saved: " + reason;
        if (!headline.empty())
            headline[0] = char(std::toupper(static_cast<unsigned char>(headline[0])));
        s.news = std::move(headline);
    }
    // Logged after the lock is released, so the mutex is not held during output.
    Log::Notice(said);
}

void Saved(const std::filesystem::path& file) {
    State& s = TheState();
    const std::lock_guard lock(s.mutex);
    // With the entry gone, the same failure later counts as new and is announced again.
    std::erase_if(s.failures, [&](const Failure& f) { return f.file == file; });
}

std::vector<std::filesystem::path> Unsaved() {
    State& s = TheState();
    const std::lock_guard lock(s.mutex);
    std::vector<std::filesystem::path> files;
    files.reserve(s.failures.size());
    for (const Failure& f : s.failures)
        files.push_back(f.file);
    return files;
}

std::optional<std::string> TakeNews() {
    State& s = TheState();
    const std::lock_guard lock(s.mutex);
    return std::exchange(s.news, std::nullopt);
}

void Reset() {
    State& s = TheState();
    const std::lock_guard lock(s.mutex);
    s.failures.clear();
    s.news.reset();
}

} // namespace engine::SaveReport
