#pragma once

// Runs the game binary the way a player or a hostile neighbour would: with arguments, an
// environment, standard input from a file, a time limit, and signals at chosen moments.
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Spawns the game binary as a child process and collects how it ended and what it wrote. A caller
// fills a RunSpec through its chained setters, makes a Scratch directory and passes its path to
// RunBinary, which builds the argument and environment arrays, redirects the standard streams and
// polls until the child ends or the time limit passes. Output goes to files in the scratch
// directory and is read back once polling is over, so that directory must outlive the call.
extern char** environ;

namespace reliability {

namespace fs = std::filesystem;

// A fresh directory removed with everything in it (moved-aside copies, FIFOs, links).
class Scratch {
public:
    explicit Scratch(const std::string& tag) {
        std::random_device rd;
        m_path = fs::temp_directory_path() /
                 ("slotfront-rel-" + std::to_string(::getpid()) + "-" + tag + "-" + std::to_string(rd()));
        // Clears any leftover of the same name, so the directory starts empty even if a process id
        // and random number repeat.
        fs::remove_all(m_path);
        fs::create_directories(m_path);
    }
    ~Scratch() {
        std::error_code ec;
        // The error_code overload does not throw on a failed removal; an exception leaving a
        // destructor would end the whole test process.
        fs::remove_all(m_path, ec);
    }
    // A copy would delete the directory while the other owner still uses it.
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const fs::path& path() const { return m_path; }
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

inline std::string ReadText(const fs::path& p) {
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const fs::path& p, const std::string& text) {
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the function returns.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

struct RunSpec {
    std::vector<std::string> args;           // after the binary
    std::vector<std::string> wrapper;        // a command the binary runs under (prlimit ...)
    std::map<std::string, std::string> env;  // added to (or replacing in) ours
    std::optional<fs::path> stdinFile;       // else /dev/null
    std::optional<std::string> stdinCommand; // a shell pipeline feeding standard input
    std::optional<fs::path> stdoutFile;      // else stdout.txt in the scratch folder
    std::optional<fs::path> workingDir;      // else ours
    // Called with the child's pid at every poll while it runs (to watch or kill it).
    std::function<void(pid_t)> whileRunning;
    double timeoutSeconds = 60;
    // Sent once the child catches `signalWhenReady` (SIGKILL: once it runs).
    int signalWhenReady = 0;
    int signalDelayMs = 0;
    bool signalAfterOutput = false; // and once something is on standard output
    // Standard output into a pipe whose reader goes away after this many lines, as
    // `| head -N` does; 0 keeps it in a file.
    int closeOutputAfterLines = 0;

    RunSpec& With(const std::string& key, const std::string& value) {
        env[key] = value;
        return *this;
    }
    RunSpec& Stdin(const fs::path& file) {
        stdinFile = file;
        return *this;
    }
    RunSpec& Timeout(double seconds) {
        timeoutSeconds = seconds;
        return *this;
    }
    RunSpec& CloseOutputAfter(int lines) {
        closeOutputAfterLines = lines;
        return *this;
    }
    RunSpec& Signal(int signal, int delayMs, bool afterOutput = false) {
        signalWhenReady = signal;
        signalDelayMs = delayMs;
        signalAfterOutput = afterOutput;
        return *this;
    }
};

struct RunResult {
    int status = -1; // exit status, or 128 + signal when killed by one
    bool timedOut = false;
    bool signalled = false;
    std::string out, err;
    double seconds = 0;
};

// True once `pid` has a handler for `signal` (its SigCgt mask).
inline bool Catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The mask is hexadecimal and signal n is bit n - 1: SIGTERM is 15, so a mask of 4000 shifted
    // right by 14 gives 1. The label's seven characters are cut off, and stoull skips the blank
    // after them.
    while (std::getline(status, line))
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    // Reached when the status file cannot be read or lacks the line; RunBinary's loop takes it as
    // not ready yet and asks again.
    return false;
}

// Single quotes keep every character literal except the quote itself, so each quote closes the
// string, adds an escaped one and reopens it: it's becomes 'it'\''s'. An empty string becomes ''
// and so still counts as an argument.
inline std::string ShellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline RunResult RunBinary(const RunSpec& spec, const fs::path& scratch) {
    const fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    std::vector<std::string> args = spec.wrapper;
    args.push_back(SLOTFRONT_BINARY);
    args.insert(args.end(), spec.args.begin(), spec.args.end());
    std::string program = args.front();
    if (spec.stdinCommand) {
        // sh -c 'COMMAND | exec BINARY ARGS...': the game is the process we signal and wait for.
        std::string line = *spec.stdinCommand + " | exec";
        for (const std::string& a : args)
            line += " " + ShellQuote(a);
        args = {"/bin/sh", "-c", line};
        program = "/bin/sh";
    }
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::map<std::string, std::string> envMap;
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const auto eq = kv.find('=');
        if (eq != std::string::npos)
            envMap[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [k, v] : spec.env)
        envMap[k] = v;
    std::vector<std::string> envStrings;
    for (const auto& [k, v] : envMap)
        envStrings.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string in = spec.stdinFile ? spec.stdinFile->string() : "/dev/null";
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    const std::string outPath = spec.stdoutFile ? spec.stdoutFile->string() : out.string();
    int pipeFds[2] = {-1, -1};
    if (spec.closeOutputAfterLines > 0 && ::pipe2(pipeFds, O_CLOEXEC) == 0) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    }
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (spec.workingDir)
        posix_spawn_file_actions_addchdir_np(&actions, spec.workingDir->c_str());
    RunResult r;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (pipeFds[1] >= 0)
        ::close(pipeFds[1]);
    std::string piped;
    int linesLeft = spec.closeOutputAfterLines;
    // Reads what the pipe holds; once the lines are in, the reader goes away.
    const auto drain = [&] {
        char buf[4096];
        ssize_t n = 0;
        while (pipeFds[0] >= 0 && (n = ::read(pipeFds[0], buf, sizeof buf)) > 0) {
            for (ssize_t i = 0; i < n && linesLeft > 0; ++i) {
                piped += buf[i];
                if (buf[i] == '\n' && --linesLeft == 0) {
                    ::close(pipeFds[0]);
                    pipeFds[0] = -1;
                }
            }
        }
    };
    if (spawned != 0) {
        if (pipeFds[0] >= 0)
            ::close(pipeFds[0]);
        return r;
    }
    const auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    bool sent = spec.signalWhenReady == 0;
    int status = 0;
    for (;;) {
        drain();
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        std::error_code ec;
        const bool output = !spec.signalAfterOutput || fs::file_size(outPath, ec) > 0 || !piped.empty();
        if (!sent && output && (spec.signalWhenReady == SIGKILL || Catches(pid, spec.signalWhenReady))) {
            std::this_thread::sleep_for(std::chrono::milliseconds(spec.signalDelayMs));
            ::kill(pid, spec.signalWhenReady);
            sent = true;
        }
        if (spec.whileRunning)
            spec.whileRunning(pid);
        if (elapsed() > spec.timeoutSeconds) {
            r.timedOut = true;
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    r.seconds = elapsed();
    r.signalled = WIFSIGNALED(status);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (pipeFds[0] >= 0) {
        drain();
        if (pipeFds[0] >= 0)
            ::close(pipeFds[0]);
    }
    r.out = spec.closeOutputAfterLines > 0 ? piped : ReadText(out);
    r.err = ReadText(err);
    return r;
}

} // namespace reliability
