#pragma once

// The command language of `slotfront play --script`: one command a line, blank lines and
// '#' comments allowed.
//
//   buy tank | buy drone     press a buy button
//   drag FROM TO             drag the unit of slot FROM onto slot TO with one finger
//   tap X Y                  touch the screen at pixel (X, Y), origin bottom-left
//   swipe X1 Y1 X2 Y2 ...    one finger along these pixels, lifted at the last
//   fight                    press Fight
//   wait SECONDS             let this much game time pass
//   claim | nothanks         answer the result panel
//   key NAME                 press and release a key for one frame
//   popup show | popup hide  mark a pop-up as covering the battlefield, or gone
//   press NAME               tap the button of that designer name at its centre
//   state                    print the game's state as one JSON line
//   ad watch|close|fail      answer the full-screen ad on screen (with --ads)
//   net off|on               take the device's internet access away, or give it back
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace play {

struct Buy {
    bool drone = false;
};
struct Drag {
    int from = 0;
    int to = 0;
};
struct Tap {
    float x = 0.f;
    float y = 0.f;
};
struct Swipe {
    std::vector<Tap> points; // two or more
};
struct Fight {};
struct Wait {
    float seconds = 0.f;
};
struct Claim {};
struct NoThanks {};
struct Key {
    std::string name;
};
struct PopUp {
    bool showing = false;
};
struct State {};
struct Press {
    std::string name;
};
enum class AdAnswer { Watch, Close, Fail };
struct Ad {
    AdAnswer answer = AdAnswer::Watch;
};
struct Net {
    bool online = true;
};

using Command =
    std::variant<Buy, Drag, Tap, Swipe, Fight, Wait, Claim, NoThanks, Key, PopUp, State, Ad, Net, Press>;

struct ScriptLine {
    int line = 0; // 1-based line number in the script
    Command command;
};

struct ParsedScript {
    std::vector<ScriptLine> lines;
    // "line 3: unknown command 'jump'"; empty when the whole script parsed.
    std::string error;
};

// What a script may hold. Real scripts are a few hundred lines; the bounds keep an endless
// or mistaken input (a device, `yes state |`) from filling the memory before it is refused.
struct ScriptLimits {
    std::size_t maxLineBytes = 4096;
    std::size_t maxCommands = 1000000;
    std::size_t maxBytes = std::size_t{64} << 20;
};

// Watches a script while it is read, so that reading stops at the first line that breaks a
// limit instead of at the end of the input.
class ScriptGuard {
public:
    explicit ScriptGuard(const ScriptLimits& limits = {}) : m_limits(limits) {}
    // False once the text fed so far breaks a limit; error() then says which, e.g.
    // "line 7: longer than 4096 bytes".
    bool Feed(std::string_view chunk);
    const std::string& error() const { return m_error; }

private:
    ScriptLimits m_limits;
    std::size_t m_bytes = 0;
    std::size_t m_lineBytes = 0;
    std::size_t m_commands = 0;
    int m_line = 1;
    bool m_inComment = false;
    bool m_lineCounted = false;
    std::string m_error;
};

// `keyKnown` tells whether a key name exists (the input layer decides). The limits are
// checked first.
ParsedScript ParseScript(std::string_view text, bool (*keyKnown)(std::string_view),
                         const ScriptLimits& limits = {});

} // namespace play
