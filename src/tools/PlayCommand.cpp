/*
 * Runs a play script against a game world, line by line, by pressing, dragging and waiting through
 * a PlayDriver. RunPlayScript parses the whole text before it starts a session, so a malformed
 * script never touches the game; it then runs the lines, saves, and works out the process status.
 * RunScriptOnWorld does only the middle part, on a world its caller owns. A command that cannot
 * act at the moment is reported and passed over, while one that names something nonexistent ends
 * the run with 2.
 */
#include "tools/PlayCommand.h"

#include "app/GameScene.h"
#include "app/GameSession.h"
#include "app/RunEnd.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/KeyNames.h"
#include "engine/prefs/PreferenceStore.h"
#include "tools/Options.h"
#include "tools/PlayDriver.h"
#include "tools/PlayScript.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Handed to the script parser as its test for key names, so it and the `key` command below look
// names up in the same table.
bool KnownKey(std::string_view name) {
    return engine::KeyByName(name).has_value();
}

// std::visit picks the Do overload for each command's type, so a new command type needs an
// overload here before this compiles. Do returns 0 to go on with the next line; anything else ends
// the script and becomes its status.
class ScriptRunner {
public:
    // The streams are borrowed and not closed here. `out` receives only the `state` lines;
    // messages go to `err`, so the JSON can be piped on its own.
    ScriptRunner(GameWorld& world, std::FILE* out, std::FILE* err)
        : m_driver(world), m_out(out), m_err(err) {}

    PlayDriver& driver() { return m_driver; }

    // 0, or 2 after printing the problem with its line.
    int Run(const play::ParsedScript& script) {
        m_driver.Frame(); // the game manager's start sets up the first level
        for (const play::ScriptLine& line : script.lines) {
            // Looked at between lines only: a command already under way finishes first.
            if (engine::Application::quitRequested())
                return 0; // the caller reports the signal and saves
            // Set before the command runs, because Fail and Ignored print it. It keeps the last
            // line started, which is what line() reports after a quit; it is 0 if none was.
            m_line = line.line;
            const int status = std::visit([this](const auto& c) { return Do(c); }, line.command);
            if (status != 0)
                return status;
        }
        return 0;
    }

    int line() const { return m_line; }

private:
    int Fail(const std::string& message) {
        std::fprintf(m_err, "slotfront: script line %d: %s\n", m_line, message.c_str());
        return 2;
    }
    // A button that is not on screen now: the press does nothing, as it would for a finger.
    int Ignored(const char* what, std::string_view why) {
        // A string_view need not end in a NUL, hence the explicit length for %.*s.
        std::fprintf(m_err, "slotfront: script line %d: %s ignored: %.*s\n", m_line, what, int(why.size()),
                     why.data());
        return 0;
    }

    int Do(const play::Buy& c) {
        const char* what = c.drone ? "buy drone" : "buy tank";
        const PlayDriver::Buy result = m_driver.BuyUnit(c.drone);
        if (result == PlayDriver::Buy::NotShowing)
            return Ignored(what, "the shop buttons show only before the fight");
        if (result == PlayDriver::Buy::Hidden)
            return Ignored(what, "the tutorial hides this button now");
        // These are refusals by the game itself, answered with a toast, so the script goes on. Any
        // result other than NoEmptySlot is worded as a lack of coins; a new PlayDriver::Buy value
        // would need its own case.
        if (result != PlayDriver::Buy::Bought)
            std::fprintf(m_err, "slotfront: script line %d: %s: %s (toast \"%s\")\n", m_line, what,
                         result == PlayDriver::Buy::NoEmptySlot ? "no free usable slot" : "not enough coins",
                         std::string(PlayDriver::ToastText(result)).c_str());
        return 0;
    }

    int Do(const play::Drag& c) {
        switch (m_driver.DragSlots(c.from, c.to)) {
        case PlayDriver::Drag::Done:
            return 0;
        case PlayDriver::Drag::NoSuchSlot:
            // Names the slot at fault: `from` if it is out of range, otherwise `to`. On a grid of
            // 15 slots, dragging 3 to 20 reports slot 20 and the range 0 to 14.
            return Fail("drag: there is no slot " +
                        std::to_string(c.from >= m_driver.SlotCount() ? c.from : c.to) +
                        " (the grid has slots 0 to " + std::to_string(m_driver.SlotCount() - 1) + ")");
        case PlayDriver::Drag::NoCamera:
            break;
        }
        return Fail("drag: the scene has no main camera to aim the finger with");
    }

    int Do(const play::Tap& c) {
        m_driver.Tap({c.x, c.y});
        return 0;
    }

    int Do(const play::Swipe& c) {
        std::vector<engine::Vec2> path;
        path.reserve(c.points.size());
        for (const play::Tap& p : c.points)
            path.emplace_back(p.x, p.y);
        m_driver.Swipe(path);
        return 0;
    }

    int Do(const play::Fight&) {
        // Asked before Fight(), so that a button hidden by the tutorial gets its own reason. The
        // frame run here lets the game move on although nothing was pressed.
        if (!m_driver.ButtonShowing("Fight")) {
            m_driver.Frame();
            return Ignored("fight", "the tutorial hides this button now");
        }
        if (!m_driver.Fight())
            return Ignored("fight", "the Fight button shows only before the fight");
        return 0;
    }

    int Do(const play::Wait& c) {
        m_driver.Wait(c.seconds);
        return 0;
    }

    // The result panels' answers: presses of their buttons.
    int Answered(const char* what, PlayDriver::Press p) {
        switch (p) {
        case PlayDriver::Press::Clicked:
            return 0;
        case PlayDriver::Press::NotInteractable:
            return Ignored(what,
                           std::string_view(what) == "claim"
                               ? "the claim button cannot be pressed (no rewarded ad is ready)"
                               : "the no-thanks button cannot be pressed yet (it shows itself after a few "
                                 "seconds)");
        case PlayDriver::Press::Covered:
            return Ignored(what, "the button is covered");
        case PlayDriver::Press::Hidden:
        case PlayDriver::Press::NoSuchButton:
            break;
        }
        return Ignored(what, "no result panel is showing");
    }
    int Do(const play::Claim&) {
        if (!m_driver.ButtonShowing("Claim")) {
            m_driver.Frame();
            return Ignored("claim", "the tutorial hides this button now");
        }
        return Answered("claim", m_driver.Claim());
    }
    int Do(const play::NoThanks&) {
        if (!m_driver.ButtonShowing("NoThanks")) {
            m_driver.Frame();
            return Ignored("nothanks", "the tutorial hides this button now");
        }
        return Answered("nothanks", m_driver.NoThanks());
    }

    int Do(const play::Press& c) {
        const std::string what = "press " + c.name;
        switch (m_driver.PressButton(c.name)) {
        case PlayDriver::Press::Clicked:
            return 0;
        case PlayDriver::Press::NoSuchButton:
            // The one outcome of a press that ends the script; the others depend on what the
            // screen shows at that moment and are only reported.
            return Fail("press: there is no button named '" + c.name + "'");
        case PlayDriver::Press::Hidden:
            if (c.name == "SettingsClose")
                return Ignored(what.c_str(), "the settings panel is closed (its gear, Settings, opens it)");
            return Ignored(what.c_str(), "the button is not showing");
        case PlayDriver::Press::Covered:
            return Ignored(what.c_str(), "the button is covered by another widget");
        case PlayDriver::Press::NotInteractable:
            return Ignored(what.c_str(), "the button cannot be pressed now");
        }
        return 0;
    }

    int Do(const play::Key& c) {
        // Key::Count stands in for a name without a key; KnownKey is there to turn such names away
        // at parsing.
        m_driver.PressKey(engine::KeyByName(c.name).value_or(engine::Key::Count));
        return 0;
    }

    int Do(const play::PopUp& c) {
        m_driver.SetPopUp(c.showing);
        return 0;
    }

    int Do(const play::Ad& c) {
        const char* what = c.answer == play::AdAnswer::Watch   ? "ad watch"
                           : c.answer == play::AdAnswer::Close ? "ad close"
                                                               : "ad fail";
        // Asked first, to tell a run without any ads apart from one where no ad happens to be on
        // screen.
        if (!m_driver.AdsOn())
            return Ignored(what, "there are no ads without --ads MODE");
        const PlayDriver::AdAnswer answer = c.answer == play::AdAnswer::Watch   ? PlayDriver::AdAnswer::Watch
                                            : c.answer == play::AdAnswer::Close ? PlayDriver::AdAnswer::Close
                                                                                : PlayDriver::AdAnswer::Fail;
        return m_driver.AnswerAd(answer) ? 0 : Ignored(what, "no full-screen ad is showing");
    }

    int Do(const play::Net& c) {
        m_driver.SetOnline(c.online);
        return 0;
    }

    int Do(const play::State&) {
        std::fprintf(m_out, "%s\n", m_driver.StateJson().c_str());
        // Flushed per line, so a program reading through a pipe gets each state before the next
        // command runs.
        std::fflush(m_out);
        return 0;
    }

    PlayDriver m_driver;
    std::FILE* m_out;
    std::FILE* m_err;
    int m_line = 0;
};

} // namespace

// Appends to `text` without clearing it, so pass an empty string. After a failure it may hold the
// part read so far, and `error` says why.
ScriptRead ReadPlayScript(const std::string& path, std::string& text, std::string& error) {
    const std::string shown = path == "-" ? std::string("standard input") : Quoted(path);
    auto fail = [&](const std::string& why) {
        error = "cannot read the script " + shown + ": " + why;
        return ScriptRead::Unreadable;
    };
    int fd = STDIN_FILENO;
    if (path != "-") {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            return fail(std::strerror(errno));
    }
    // Closes the file on every return path but leaves standard input open. Messages built from
    // errno are complete before this runs, so the close cannot change them.
    struct Closer {
        int fd;
        ~Closer() {
            if (fd != STDIN_FILENO)
                ::close(fd);
        }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return fail(std::strerror(errno));
    // A directory can be opened for reading and would fail only at the first read, so it is named
    // here.
    if (S_ISDIR(st.st_mode))
        return fail("it is a directory");
    play::ScriptGuard guard;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal that does not ask to quit just restarts the read. One that does ends it, so
            // a script awaited on standard input cannot hold up the exit.
            if (errno == EINTR && !engine::Application::quitRequested())
                continue;
            return fail(std::strerror(errno));
        }
        if (n == 0)
            return ScriptRead::Ok;
        const std::string_view chunk(buf, static_cast<std::size_t>(n));
        // The guard sees each chunk before it is appended, so a refused chunk never reaches `text`
        // and an endless input stops once the guard objects.
        if (!guard.Feed(chunk)) {
            error = "script " + guard.error();
            return ScriptRead::TooLong;
        }
        text.append(chunk);
    }
}

play::ParsedScript ParsePlayScript(const std::string& text) {
    return play::ParseScript(text, KnownKey);
}

// Starts no session, saves nothing and does not look at script.error: the caller does that.
// `afterFrame` must hold a function, since the wrapper below calls it unconditionally.
int RunScriptOnWorld(GameWorld& world, const play::ParsedScript& script, std::FILE* out, std::FILE* err,
                     const std::function<void(PlayDriver&)>& afterFrame) {
    ScriptRunner runner(world, out, err);
    // Set before Run, whose first step is already a frame. The lambda refers to locals, which is
    // fine because the runner goes away on return.
    runner.driver().afterFrame = [&] { afterFrame(runner.driver()); };
    return runner.Run(script);
}

int RunPlayScript(const std::string& text, std::FILE* out, std::FILE* err, const PlayRunOptions& options) {
    const play::ParsedScript script = play::ParseScript(text, KnownKey);
    if (!script.error.empty()) {
        std::fprintf(err, "slotfront: script %s\n", script.error.c_str());
        return 2;
    }
    GameSessionOptions run;
    run.scene.ads = options.ads;
    run.scene.tutorial = options.tutorial;
    std::unique_ptr<GameSession> session = GameSession::Start(std::move(run), err);
    if (!session)
        return 1;
    GameWorld& world = session->world();
    int status = 0;
    int stoppedAt = 0;
    {
        // The block ends the runner, and with it the driver working on `world`, before the session
        // is closed; the line number is copied out for the message below.
        ScriptRunner runner(world, out, err);
        status = runner.Run(script);
        stoppedAt = runner.line();
    }
    // The end of a run is the end of the application: its pause and the destruction of the
    // scene are the save points.
    session->SaveAndClose(true);
    // Checked after saving, so the message can say whether the progress was stored. A signal
    // replaces the script's own status: SIGINT (2) gives 130.
    if (const int signal = engine::Application::quitSignal()) {
        std::fprintf(err, "slotfront: play: %s at script line %d%s\n", StopCause(signal).c_str(), stoppedAt,
                     EverythingSaved() ? "; progress saved" : "");
        status = 128 + signal;
    }
    return FinalStatus(status);
}
