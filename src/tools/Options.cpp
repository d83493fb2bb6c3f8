/*
 * Turns user text into values: numbers, and a whole argument vector. The number overloads share
 * one template that succeeds only when the entire text was consumed, so `12x` is refused instead
 * of read as 12. The command-line loop goes through the tokens once, left to right, and stops at
 * the first error. What was read before that point stays in the result, so a caller has to look at
 * `error` before trusting the other fields.
 */
#include "tools/Options.h"

#include "engine/core/CharConv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {
// Nothing here restores `out` on failure: a number followed by other text may already have been
// stored when this returns false.
template <class T> bool ParseWhole(std::string_view s, T& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = engine::FromChars(s.data(), end, out);
    // `p` is where the parse stopped. Comparing it with `end` refuses trailing characters, even a
    // single space as in "7 ".
    return !s.empty() && ec == std::errc() && p == end;
}
} // namespace

bool ParseNumber(std::string_view text, int& out) {
    return ParseWhole(text, out);
}
bool ParseNumber(std::string_view text, long& out) {
    return ParseWhole(text, out);
}
// An unsigned target takes no minus sign, so "-1" fails instead of wrapping to a huge seed.
bool ParseNumber(std::string_view text, std::uint64_t& out) {
    return ParseWhole(text, out);
}
bool ParseNumber(std::string_view text, float& out) {
    // from_chars takes "inf" and "nan"; neither is a number anyone means here.
    float v = 0.f;
    if (!ParseWhole(text, v) || !std::isfinite(v))
        return false;
    // Assigned only after both checks, so a refused text leaves the caller's value as it was,
    // unlike the integer overloads, which parse straight into `out`.
    out = v;
    return true;
}

// One string literal with static lifetime, so the caller frees nothing. Nothing ties it to the
// parser: an option added or renamed below must be edited here too. Options such as `--script`,
// `--ads` and `--window` have no branch of their own in ParseCommandLine and are accepted only
// when the caller lists them in `valueOptions`.
const char* UsageText() {
    return "Usage: slotfront [OPTIONS]                  play the game in a window\n"
           "       slotfront play --headless --script FILE   play a command script ('-' for stdin)\n"
           "       slotfront autoplay --levels N [--seed S]  a bot plays until it has won N levels\n"
           "       slotfront balance --levels N --seeds K    win rates and fight lengths per level\n"
           "       slotfront save show FILE                  print a progress or settings file as JSON\n"
           "       slotfront save write FILE                 write a file from JSON on standard input\n"
           "       slotfront screenshot FILE.png [--script FILE] [--at SECONDS] [--window WxH]\n"
           "                                                 render a frame offscreen into a PNG\n"
           "\n"
           "Options:\n"
           "  --help            show this help and exit\n"
           "  --version         show the version and exit\n"
           "  --headless        run without a window or sound device\n"
           "  --frames N        run N frames, then exit\n"
           "  --seed N          seed the random generator (repeatable runs)\n"
           "  --data-dir DIR    where saves live (default $XDG_DATA_HOME/slotfront,\n"
           "                    else ~/.local/share/slotfront)\n"
           "  --ads MODE        play with the simulated ads network: ok, nofill, fail,\n"
           "                    offline or slow (also SLOTFRONT_ADS=MODE); the window\n"
           "                    plays with ok, headless runs without ads unless asked\n"
           "  --tutorial        guide through the first levels (the window always does;\n"
           "                    play and autoplay only with it); resumes at the stored step\n"
           "  --window WxH      the window's size (default 540x960)\n"
           "  --trace FILE      (window) append a JSON line to FILE whenever the screens\n"
           "                    change: buttons and slots with their window pixels, panels,\n"
           "                    coins, level (for tools/mouseplay)\n"
           "\n"
           "In the window: drag units with the mouse (or a finger on a touch screen). A key\n"
           "presses its button only while that button shows and can be pressed.\n"
           "  B / D             buy a tank / a drone\n"
           "  Enter             fight; on a result, claim the reward (N: no thanks)\n"
           "  Escape            pause: resume, the sound and vibration switches, quit (a\n"
           "                    game pad's Start too; Escape again resumes)\n"
           "  Left/Right        turn the camera (a game pad's d-pad and left stick too)\n"
           "  F11               fullscreen on/off\n"
           "  Space             add coins (developer key)\n"
           "  Keypad + / -      next / previous level (developer keys)\n"
           "  Q                 reset the finger guide (developer key)\n"
           "  O                 take the internet away or give it back (the simulated ads\n"
           "                    network's offline mode recovers through it)\n"
           "  Escape            on the placeholder ad: close it first (or its Close\n"
           "                    button); a rewarded one pays only when its countdown has run out\n";
}

// `valueOptions` names the further options that take a value; they come back in `extra` as name
// and value, uninterpreted. With "--script" listed, `play --frames 10 --script a.txt` gives
// positional {"play"}, common.frames 10 and extra {("--script", "a.txt")}.
ParsedCommandLine ParseCommandLine(int argc, char** argv, const std::vector<std::string>& valueOptions) {
    ParsedCommandLine r;
    // Takes `i` by reference and moves it onto the value, so the loop does not read that token
    // again as an option. The value is taken as it stands, even with a leading dash: `--data-dir
    // --headless` names a directory called "--headless".
    auto needValue = [&](int& i, const std::string& name, std::string& out) {
        if (i + 1 >= argc) {
            r.error = "option " + name + " needs a value";
            return false;
        }
        out = argv[++i];
        return true;
    };
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc && r.error.empty(); ++i) {
        const std::string a = argv[i];
        std::string v;
        if (a == "--help" || a == "-h") {
            r.help = true;
        } else if (a == "--version") {
            r.version = true;
        } else if (a == "--tutorial") {
            r.common.tutorial = true;
        } else if (a == "--headless") {
            r.common.headless = true;
        } else if (a == "--frames") {
            // When the value is missing, needValue has already set the error, and the && keeps the
            // range message from replacing it. `--frames -1` parses as a long and is refused by
            // the sign test; 0 is allowed.
            if (needValue(i, a, v) && (!ParseNumber(v, r.common.frames) || r.common.frames < 0))
                r.error = "--frames takes a whole number from 0 to " +
                          std::to_string(std::numeric_limits<long>::max()) + ", not " + Quoted(v);
        } else if (a == "--seed") {
            // Parsed into a local, so common.seed is assigned only from a valid number.
            std::uint64_t seed = 0;
            if (needValue(i, a, v)) {
                if (!ParseNumber(v, seed))
                    r.error = "--seed takes a whole number from 0 to " +
                              std::to_string(std::numeric_limits<std::uint64_t>::max()) + ", not " +
                              Quoted(v);
                else
                    r.common.seed = seed;
            }
        } else if (a == "--data-dir") {
            if (needValue(i, a, v)) {
                // An empty argument (`--data-dir ""`) counts as a value for needValue, so it has
                // to be refused here.
                if (v.empty())
                    r.error = "--data-dir needs a directory";
                else
                    r.common.dataDir = v;
            }
        } else if (std::find(valueOptions.begin(), valueOptions.end(), a) != valueOptions.end()) {
            // Repeats are kept in the order given; which one counts is left to the caller.
            if (needValue(i, a, v))
                r.extra.emplace_back(a, v);
        } else if (a.size() > 1 && a[0] == '-' && a != "-") {
            // A lone "-" is a positional argument, since it is only one character long. A token
            // such as "-5" that no option consumed ends up here as unknown.
            r.error = "unknown option " + Quoted(a);
        } else {
            r.positional.push_back(a);
        }
    }
    return r;
}
