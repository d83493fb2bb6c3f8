/*
 * Turns script text into commands paired with their line numbers, or into the first problem found.
 * ParseScript first sends the text through ScriptGuard, which enforces the size limits, then cuts
 * it into lines and words and looks the verb up in kParsers. The parsers share one contract: they
 * get the words with the verb first, set the command in any case, and return a problem or an empty
 * string. A script with a problem yields no commands, so none of it is played.
 */
#include "tools/PlayScript.h"

#include "tools/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace play {

namespace {

// At the driver's 30 frames a second this is 30,000,000 frames, which still fits a 32-bit long.
// The value is a whole number that float holds exactly, so the message can print it as an int.
constexpr float kMaxWaitSeconds = 1000000.f;

// Runs of blanks count as one separator: "drag  0 3 " gives drag, 0 and 3. The words are views
// into the line, so they are valid only while the script text is; commands that keep a name copy
// it into a string.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // Trailing blanks leave `start` at the end of the line, and this test keeps them from
        // adding an empty word.
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool ToInt(std::string_view s, int& out) {
    return ParseNumber(s, out);
}

bool ToFloat(std::string_view s, float& out) {
    return ParseNumber(s, out);
}

// Each command's words (the verb first) into its command; the problem, or empty.
using Args = std::vector<std::string_view>;
using KeyKnown = bool (*)(std::string_view);
using Parser = std::string (*)(const Args& w, KeyKnown keyKnown, Command& command);

// `n` counts the arguments without the verb, hence n + 1: "drag 0 3" is three words for n = 2.
// Parsers must see an empty result before they read w[1].
std::string Arity(const Args& w, size_t n, const char* usage) {
    return w.size() == n + 1 ? std::string() : usage;
}

std::string ParseBuy(const Args& w, KeyKnown, Command& command) {
    std::string problem = Arity(w, 1, "usage: buy tank|drone");
    if (problem.empty() && w[1] != "tank" && w[1] != "drone")
        problem = "buy takes 'tank' or 'drone', not " + Quoted(w[1]);
    // Runs after a failed check too, so the size is tested again before w[1] is read. The other
    // parsers that build their command from w[1] do the same.
    command = Buy{w.size() > 1 && w[1] == "drone"};
    return problem;
}

std::string ParseDrag(const Args& w, KeyKnown, Command& command) {
    Drag d;
    std::string problem = Arity(w, 2, "usage: drag FROM TO (slot indexes)");
    // Only negative indexes are refused here. The parser does not know how many slots the game
    // has; DragSlots answers NoSuchSlot for one that is too high.
    if (problem.empty() && (!ToInt(w[1], d.from) || !ToInt(w[2], d.to) || d.from < 0 || d.to < 0))
        problem = "drag takes two slot indexes (whole numbers from 0)";
    command = d;
    return problem;
}

std::string ParseTap(const Args& w, KeyKnown, Command& command) {
    Tap t;
    std::string problem = Arity(w, 2, "usage: tap X Y (screen pixels)");
    // Points are not checked against the screen's size, so negative or far-off pixels are
    // accepted.
    if (problem.empty() && (!ToFloat(w[1], t.x) || !ToFloat(w[2], t.y)))
        problem = "tap takes two numbers, X and Y in screen pixels";
    command = t;
    return problem;
}

std::string ParseSwipe(const Args& w, KeyKnown, Command& command) {
    Swipe sw;
    std::string problem;
    // The verb plus whole pairs is always an odd number of words, and two points need five. "swipe
    // 1 2 3" has four words and is refused.
    if (w.size() < 5 || w.size() % 2 == 0)
        problem = "usage: swipe X1 Y1 X2 Y2 [X Y ...] (screen pixels)";
    // Takes one pair a turn, at i = 1 and 3 for five words, and stops at the first bad pair
    // because `problem` is part of the condition.
    for (size_t i = 1; problem.empty() && i + 1 < w.size(); i += 2) {
        Tap& p = sw.points.emplace_back();
        if (!ToFloat(w[i], p.x) || !ToFloat(w[i + 1], p.y))
            problem = "swipe takes pairs of numbers, X and Y in screen pixels";
    }
    command = std::move(sw);
    return problem;
}

std::string ParseWait(const Args& w, KeyKnown, Command& command) {
    Wait t;
    std::string problem = Arity(w, 1, "usage: wait SECONDS");
    // Beyond the bound the frame count overflows or the run takes days.
    if (problem.empty() && (!ToFloat(w[1], t.seconds) || t.seconds < 0.f || t.seconds > kMaxWaitSeconds))
        problem = "wait takes a number of seconds from 0 to " + std::to_string(int(kMaxWaitSeconds));
    command = t;
    return problem;
}

std::string ParseKey(const Args& w, KeyKnown keyKnown, Command& command) {
    std::string problem = Arity(w, 1, "usage: key NAME");
    // The caller supplies the test for key names, which keeps this parser free of the input
    // system. It is called without a null check, so a script with a `key` line needs a real
    // function here.
    if (problem.empty() && !keyKnown(w[1]))
        problem = "unknown key " + Quoted(w[1]);
    command = Key{w.size() > 1 ? std::string(w[1]) : std::string()};
    return problem;
}

std::string ParsePopUp(const Args& w, KeyKnown, Command& command) {
    std::string problem = Arity(w, 1, "usage: popup show|hide");
    if (problem.empty() && w[1] != "show" && w[1] != "hide")
        problem = "popup takes 'show' or 'hide', not " + Quoted(w[1]);
    command = PopUp{w.size() > 1 && w[1] == "show"};
    return problem;
}

std::string ParseAd(const Args& w, KeyKnown, Command& command) {
    std::string problem = Arity(w, 1, "usage: ad watch|close|fail");
    Ad a;
    if (problem.empty()) {
        if (w[1] == "watch")
            a.answer = AdAnswer::Watch;
        else if (w[1] == "close")
            a.answer = AdAnswer::Close;
        else if (w[1] == "fail")
            a.answer = AdAnswer::Fail;
        else
            problem = "ad takes 'watch', 'close' or 'fail', not " + Quoted(w[1]);
    }
    // After an unknown word the answer still has its default, which does no harm: ParseScript
    // drops the command whenever a problem is returned.
    command = a;
    return problem;
}

std::string ParseNet(const Args& w, KeyKnown, Command& command) {
    std::string problem = Arity(w, 1, "usage: net off|on");
    if (problem.empty() && w[1] != "off" && w[1] != "on")
        problem = "net takes 'off' or 'on', not " + Quoted(w[1]);
    command = Net{w.size() > 1 && w[1] == "on"};
    return problem;
}

// The name itself is not checked here. One that matches no button passes the parser and shows up
// only when played, as PressButton's NoSuchButton.
std::string ParsePress(const Args& w, KeyKnown, Command& command) {
    command = Press{w.size() > 1 ? std::string(w[1]) : std::string()};
    return Arity(w, 1, "usage: press NAME (a button's designer name, e.g. BuyTank)");
}

// The commands that take no argument.
template <typename C, const char* kUsage> std::string ParseBare(const Args& w, KeyKnown, Command& command) {
    command = C{};
    return Arity(w, 0, kUsage);
}
// Named arrays because a string literal cannot be a template argument. Passing the usage that way
// leaves ParseBare with the plain Parser signature that the table needs.
constexpr char kFightUsage[] = "fight takes no argument";
constexpr char kClaimUsage[] = "claim takes no argument";
constexpr char kNoThanksUsage[] = "nothanks takes no argument";
constexpr char kStateUsage[] = "state takes no argument";

// Searched from the top with the first match taken, so each verb may stand here only once. The
// match is exact, including case.
constexpr std::pair<std::string_view, Parser> kParsers[] = {
    {"buy", ParseBuy},
    {"drag", ParseDrag},
    {"tap", ParseTap},
    {"swipe", ParseSwipe},
    {"fight", ParseBare<Fight, kFightUsage>},
    {"wait", ParseWait},
    {"claim", ParseBare<Claim, kClaimUsage>},
    {"nothanks", ParseBare<NoThanks, kNoThanksUsage>},
    {"key", ParseKey},
    {"popup", ParsePopUp},
    {"ad", ParseAd},
    {"net", ParseNet},
    {"press", ParsePress},
    {"state", ParseBare<State, kStateUsage>},
};

} // namespace

// The counters live in the object, so a script may arrive in pieces: "dr" followed by "ag 0 1" is
// still one line and one command. After the first error every later call is refused and the error
// stays as it was.
bool ScriptGuard::Feed(std::string_view chunk) {
    if (!m_error.empty())
        return false;
    m_bytes += chunk.size();
    for (const char c : chunk) {
        if (c == '\n') {
            ++m_line;
            m_lineBytes = 0;
            m_inComment = m_lineCounted = false;
            continue;
        }
        // Counts every byte but the newline, including comments and a carriage return. With a
        // limit of 4096, a line of 4096 bytes passes and the next byte fails.
        if (++m_lineBytes > m_limits.maxLineBytes) {
            m_error = "line " + std::to_string(m_line) + ": longer than " +
                      std::to_string(m_limits.maxLineBytes) + " bytes";
            return false;
        }
        m_inComment = m_inComment || c == '#';
        // Only the first character that is neither blank nor in a comment counts the line: "buy
        // tank # x" adds one command, "  # x" none. A carriage return is skipped so that blank
        // lines with Windows endings are not counted.
        if (!m_inComment && !m_lineCounted && c != ' ' && c != '\t' && c != '\r') {
            m_lineCounted = true;
            if (++m_commands > m_limits.maxCommands) {
                m_error = "line " + std::to_string(m_line) + ": more than " +
                          std::to_string(m_limits.maxCommands) + " commands";
                return false;
            }
        }
    }
    // Checked after the loop, so when one chunk breaks several limits, the message that names a
    // line wins.
    if (m_bytes > m_limits.maxBytes) {
        m_error = "longer than " + std::to_string(m_limits.maxBytes) + " bytes";
        return false;
    }
    return true;
}

ParsedScript ParseScript(std::string_view text, bool (*keyKnown)(std::string_view),
                         const ScriptLimits& limits) {
    ParsedScript script;
    // Checking the limits first bounds both the work below and the number of commands stored.
    if (ScriptGuard guard(limits); !guard.Feed(text)) {
        script.error = guard.error();
        return script;
    }
    int number = 0;
    size_t pos = 0;
    // The `<=` gives a text that ends in a newline one last empty line, which is skipped as blank.
    // A last line without a newline sets `pos` to size + 1, which ends the loop.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the line in the script.
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // A '#' starts a comment wherever it stands, even inside a word, just as ScriptGuard
        // counts it.
        if (const size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> w = Words(line);
        if (w.empty())
            continue;
        const auto* parser = std::find_if(std::begin(kParsers), std::end(kParsers),
                                          [&](const auto& p) { return p.first == w[0]; });
        Command command;
        // The end of the table must be ruled out before `parser` is followed; an unknown verb
        // leaves `command` at its default and is reported below.
        const std::string problem = parser == std::end(kParsers) ? "unknown command " + Quoted(w[0])
                                                                 : parser->second(w, keyKnown, command);
        if (!problem.empty()) {
            script.error = "line " + std::to_string(number) + ": " + problem;
            // Drops the commands already parsed from earlier lines, so a result with an error
            // carries none.
            script.lines.clear();
            return script;
        }
        script.lines.push_back({number, std::move(command)});
    }
    return script;
}

} // namespace play
