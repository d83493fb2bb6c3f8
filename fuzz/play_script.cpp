// `play --script` reads scripts that people write by hand. Besides the sanitizers this
// checks that a refusal names a line of the script and keeps no commands, that accepted
// commands carry their own line numbers in order and only values the driver can play
// (finite coordinates, waits within bounds, swipes of two points or more, known keys), and
// that writing the accepted commands out again reads back as the same commands.
#include "engine/input/KeyNames.h"
#include "tools/PlayScript.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

// The names a script may press are the engine's, as for `play --script`.
bool KnownKey(std::string_view name) {
    return engine::KeyByName(name).has_value();
}

void Number(std::string& out, float v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

struct Writer {
    std::string& out;
    void operator()(const play::Buy& b) { out += b.drone ? "buy drone" : "buy tank"; }
    void operator()(const play::Drag& d) {
        out += "drag " + std::to_string(d.from) + " " + std::to_string(d.to);
    }
    void operator()(const play::Tap& t) {
        out += "tap ";
        Number(out, t.x);
        out += ' ';
        Number(out, t.y);
    }
    void operator()(const play::Swipe& s) {
        out += "swipe";
        for (const play::Tap& p : s.points) {
            out += ' ';
            Number(out, p.x);
            out += ' ';
            Number(out, p.y);
        }
    }
    void operator()(const play::Fight&) { out += "fight"; }
    void operator()(const play::Wait& w) {
        out += "wait ";
        Number(out, w.seconds);
    }
    void operator()(const play::Claim&) { out += "claim"; }
    void operator()(const play::NoThanks&) { out += "nothanks"; }
    void operator()(const play::Key& k) { out += "key " + k.name; }
    void operator()(const play::PopUp& p) { out += p.showing ? "popup show" : "popup hide"; }
    void operator()(const play::State&) { out += "state"; }
    void operator()(const play::Ad& a) {
        out += a.answer == play::AdAnswer::Watch   ? "ad watch"
               : a.answer == play::AdAnswer::Close ? "ad close"
                                                   : "ad fail";
    }
    void operator()(const play::Net& n) { out += n.online ? "net on" : "net off"; }
    // A command this fuzzer does not know how to write yet: the read-back check is skipped.
    template <class Other> void operator()(const Other&) { unknown = true; }
    bool unknown = false;
};

bool Playable(const play::Command& c) {
    if (const auto* t = std::get_if<play::Tap>(&c))
        return std::isfinite(t->x) && std::isfinite(t->y);
    if (const auto* s = std::get_if<play::Swipe>(&c)) {
        for (const play::Tap& p : s->points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
        return s->points.size() >= 2;
    }
    if (const auto* w = std::get_if<play::Wait>(&c))
        return std::isfinite(w->seconds) && w->seconds >= 0.f && w->seconds <= 1000000.f;
    if (const auto* d = std::get_if<play::Drag>(&c))
        return d->from >= 0 && d->to >= 0;
    if (const auto* k = std::get_if<play::Key>(&c))
        return KnownKey(k->name);
    return true;
}

bool SameCommand(const play::Command& a, const play::Command& b) {
    std::string x, y;
    Writer wa{x}, wb{y};
    std::visit(wa, a);
    std::visit(wb, b);
    return a.index() == b.index() && x == y;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const play::ParsedScript script = play::ParseScript(text, KnownKey);
    // Lines are counted from 1; a text of n newlines has n + 1 of them.
    std::size_t lineCount = 1;
    for (char c : text)
        lineCount += c == '\n';
    if (!script.error.empty()) {
        Check(script.lines.empty());
        Check(script.error.rfind("line ", 0) == 0);
        int line = 0;
        const char* begin = script.error.data() + 5;
        const auto r = std::from_chars(begin, script.error.data() + script.error.size(), line);
        Check(r.ec == std::errc() && line >= 1 && std::size_t(line) <= lineCount);
        Check(std::string_view(r.ptr).rfind(": ", 0) == 0 &&
              script.error.size() > std::size_t(r.ptr - script.error.data()) + 2);
        return 0;
    }
    int last = 0;
    std::string again;
    Writer writer{again};
    for (const play::ScriptLine& l : script.lines) {
        Check(l.line > last && std::size_t(l.line) <= lineCount);
        last = l.line;
        Check(Playable(l.command));
        std::visit(writer, l.command);
        again += '\n';
    }
    if (writer.unknown)
        return 0;
    // Written out, a number may take a character or two more than it was given with, so
    // the second reading allows longer lines.
    play::ScriptLimits roomy;
    roomy.maxLineBytes = std::size_t{1} << 20;
    roomy.maxBytes = std::size_t{1} << 30;
    const play::ParsedScript back = play::ParseScript(again, KnownKey, roomy);
    Check(back.error.empty() && back.lines.size() == script.lines.size());
    for (std::size_t i = 0; i < back.lines.size(); ++i) {
        Check(back.lines[i].line == int(i) + 1);
        Check(SameCommand(back.lines[i].command, script.lines[i].command));
    }
    return 0;
}
