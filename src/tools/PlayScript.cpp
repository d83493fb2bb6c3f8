#include "tools/PlayScript.h"

#include "tools/Options.h"

#include <charconv>
#include <cmath>

namespace play {

namespace {

constexpr float kMaxWaitSeconds = 1000000.f;

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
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

} // namespace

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
        if (++m_lineBytes > m_limits.maxLineBytes) {
            m_error = "line " + std::to_string(m_line) + ": longer than " +
                      std::to_string(m_limits.maxLineBytes) + " bytes";
            return false;
        }
        m_inComment = m_inComment || c == '#';
        if (!m_inComment && !m_lineCounted && c != ' ' && c != '\t' && c != '\r') {
            m_lineCounted = true;
            if (++m_commands > m_limits.maxCommands) {
                m_error = "line " + std::to_string(m_line) + ": more than " +
                          std::to_string(m_limits.maxCommands) + " commands";
                return false;
            }
        }
    }
    if (m_bytes > m_limits.maxBytes) {
        m_error = "longer than " + std::to_string(m_limits.maxBytes) + " bytes";
        return false;
    }
    return true;
}

ParsedScript ParseScript(std::string_view text, bool (*keyKnown)(std::string_view),
                         const ScriptLimits& limits) {
    ParsedScript script;
    if (ScriptGuard guard(limits); !guard.Feed(text)) {
        script.error = guard.error();
        return script;
    }
    int number = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (const size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const std::vector<std::string_view> w = Words(line);
        if (w.empty())
            continue;
        auto fail = [&](const std::string& message) {
            script.error = "line " + std::to_string(number) + ": " + message;
            script.lines.clear();
            return script;
        };
        auto arity = [&](size_t n, const char* usage) { return w.size() == n + 1 ? std::string() : usage; };
        const std::string_view verb = w[0];
        Command command;
        std::string problem;
        if (verb == "buy") {
            problem = arity(1, "usage: buy tank|drone");
            if (problem.empty() && w[1] != "tank" && w[1] != "drone")
                problem = "buy takes 'tank' or 'drone', not " + Quoted(w[1]);
            command = Buy{w.size() > 1 && w[1] == "drone"};
        } else if (verb == "drag") {
            Drag d;
            problem = arity(2, "usage: drag FROM TO (slot indexes)");
            if (problem.empty() && (!ToInt(w[1], d.from) || !ToInt(w[2], d.to) || d.from < 0 || d.to < 0))
                problem = "drag takes two slot indexes (whole numbers from 0)";
            command = d;
        } else if (verb == "tap") {
            Tap t;
            problem = arity(2, "usage: tap X Y (screen pixels)");
            if (problem.empty() && (!ToFloat(w[1], t.x) || !ToFloat(w[2], t.y)))
                problem = "tap takes two numbers, X and Y in screen pixels";
            command = t;
        } else if (verb == "swipe") {
            Swipe sw;
            if (w.size() < 5 || w.size() % 2 == 0)
                problem = "usage: swipe X1 Y1 X2 Y2 [X Y ...] (screen pixels)";
            for (size_t i = 1; problem.empty() && i + 1 < w.size(); i += 2) {
                Tap& p = sw.points.emplace_back();
                if (!ToFloat(w[i], p.x) || !ToFloat(w[i + 1], p.y))
                    problem = "swipe takes pairs of numbers, X and Y in screen pixels";
            }
            command = std::move(sw);
        } else if (verb == "fight") {
            problem = arity(0, "fight takes no argument");
            command = Fight{};
        } else if (verb == "wait") {
            Wait t;
            problem = arity(1, "usage: wait SECONDS");
            // Beyond the bound the frame count overflows or the run takes days.
            if (problem.empty() &&
                (!ToFloat(w[1], t.seconds) || t.seconds < 0.f || t.seconds > kMaxWaitSeconds))
                problem = "wait takes a number of seconds from 0 to " + std::to_string(int(kMaxWaitSeconds));
            command = t;
        } else if (verb == "claim") {
            problem = arity(0, "claim takes no argument");
            command = Claim{};
        } else if (verb == "nothanks") {
            problem = arity(0, "nothanks takes no argument");
            command = NoThanks{};
        } else if (verb == "key") {
            problem = arity(1, "usage: key NAME");
            if (problem.empty() && !keyKnown(w[1]))
                problem = "unknown key " + Quoted(w[1]);
            command = Key{w.size() > 1 ? std::string(w[1]) : std::string()};
        } else if (verb == "popup") {
            problem = arity(1, "usage: popup show|hide");
            if (problem.empty() && w[1] != "show" && w[1] != "hide")
                problem = "popup takes 'show' or 'hide', not " + Quoted(w[1]);
            command = PopUp{w.size() > 1 && w[1] == "show"};
        } else if (verb == "ad") {
            problem = arity(1, "usage: ad watch|close|fail");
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
            command = a;
        } else if (verb == "net") {
            problem = arity(1, "usage: net off|on");
            if (problem.empty() && w[1] != "off" && w[1] != "on")
                problem = "net takes 'off' or 'on', not " + Quoted(w[1]);
            command = Net{w.size() > 1 && w[1] == "on"};
        } else if (verb == "press") {
            problem = arity(1, "usage: press NAME (a button's designer name, e.g. BuyTank)");
            command = Press{w.size() > 1 ? std::string(w[1]) : std::string()};
        } else if (verb == "state") {
            problem = arity(0, "state takes no argument");
            command = State{};
        } else {
            return fail("unknown command " + Quoted(verb));
        }
        if (!problem.empty())
            return fail(problem);
        script.lines.push_back({number, std::move(command)});
    }
    return script;
}

} // namespace play
