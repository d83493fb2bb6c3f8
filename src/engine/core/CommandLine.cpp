/*
 * Reads a command's arguments by its option table, and words the errors and the usage from that
 * same table. Scan matches each argument to a row and calls the row's reader, which writes
 * straight into the command's struct through an untyped pointer. Expected phrases a value's rule
 * for errors, Bounds a shorter form for the usage. Scan stops at the first error, but members set
 * before it keep their new values.
 */
#include "engine/core/CommandLine.h"

#include "engine/core/CharConv.h"
#include "engine/core/MessageText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine::cli {

namespace {

// Where the help column starts in the usage, and the width its lines keep within.
constexpr std::size_t kHelpColumn = 20;
constexpr std::size_t kWidth = 88;

// %g drops trailing zeros, so 60.0 reads "60" where std::to_string would give "60.000000"; it
// keeps six significant digits.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Names match whole, so "--levels=5" finds no row. The result points into the caller's table,
// which Scan relies on when it compares addresses.
const Option* Find(std::span<const Option> options, std::string_view name) {
    for (const Option& o : options)
        if (o.name == name)
            return &o;
    return nullptr;
}

// "--levels N": the option as the synopsis and the usage show it.
std::string Spelled(const Option& o) {
    std::string s(o.name);
    if (!o.value.empty())
        s.append(" ").append(o.value);
    return s;
}

// The accepted values, when the help should name them.
std::string Bounds(const Option& o) {
    const Value& v = o.check;
    switch (v.kind) {
    case Value::Kind::Whole:
        return v.bounded ? std::to_string(v.min) + " to " + std::to_string(v.max) : "";
    case Value::Kind::Decimal:
        return Number(v.low) + " to " + Number(v.high);
    case Value::Kind::Size:
        return std::to_string(v.min) + " to " + std::to_string(v.max) + " each";
    case Value::Kind::Choice:
        // Empty when the left column already shows the choices as the placeholder.
        return o.value == v.choices ? "" : std::string(v.choices);
    case Value::Kind::Switch:
    case Value::Kind::Text:
        break;
    }
    return {};
}

void AddRow(std::string& out, std::string_view left, std::string_view help) {
    std::string line = "  " + std::string(left);
    // A left part over 17 characters gets a line of its own, which keeps at least one space before
    // the help column.
    if (line.size() + 1 > kHelpColumn) {
        out += line + "\n";
        line.clear();
    }
    // With <=, an empty help still runs once and ends the row with a newline.
    for (std::size_t start = 0; start <= help.size();) {
        const std::size_t end = std::min(help.find('\n', start), help.size());
        line.resize(kHelpColumn, ' ');
        out += line + std::string(help.substr(start, end - start)) + "\n";
        line.clear();
        start = end + 1;
    }
}

} // namespace

bool ParseNumber(std::string_view text, float& out) {
    // from_chars takes "inf" and "nan"; neither is a number anyone means here.
    float v = 0.f;
    const char* end = text.data() + text.size();
    auto [p, ec] = engine::FromChars(text.data(), end, v);
    // Requiring p == end rejects trailing text such as "1.5s"; `out` is written only on success.
    if (text.empty() || ec != std::errc() || p != end || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

std::string Expected(const Option& o) {
    const Value& v = o.check;
    switch (v.kind) {
    case Value::Kind::Whole:
        return "a whole number from " + std::to_string(v.min) + " to " + std::to_string(v.max);
    case Value::Kind::Decimal:
        return "a number " + (v.unit.empty() ? std::string() : "of " + std::string(v.unit) + " ") + "from " +
               Number(v.low) + " to " + Number(v.high);
    case Value::Kind::Size:
        return "WIDTHxHEIGHT (" + Bounds(o) + ")";
    case Value::Kind::Choice:
        return std::string(v.choices);
    case Value::Kind::Text:
        return std::string(v.unit.empty() ? o.value : v.unit);
    case Value::Kind::Switch:
        break;
    }
    return "no value";
}

namespace detail {

bool InChoices(std::string_view choices, std::string_view text) {
    // Compares whole names: "on|off" is cut at 0-2 and 3-6, so "o" does not match.
    for (std::size_t start = 0; start <= choices.size();) {
        const std::size_t end = std::min(choices.find('|', start), choices.size());
        if (choices.substr(start, end - start) == text)
            return true;
        start = end + 1;
    }
    return false;
}

bool ReadSize(std::string_view text, const Value& v, int& width, int& height) {
    const std::size_t x = text.find('x');
    // Splits at the first 'x', so in "1x2x3" the height text is "2x3" and fails. The sides may
    // already be written when this returns false.
    if (x == std::string_view::npos || !ParseNumber(text.substr(0, x), width) ||
        !ParseNumber(text.substr(x + 1), height))
        return false;
    // The limits are 64-bit, one signed and one unsigned; the std::cmp functions keep a negative
    // side from converting to a huge unsigned number.
    for (const int side : {width, height})
        if (std::cmp_less(side, v.min) || std::cmp_greater(side, v.max))
            return false;
    return true;
}

} // namespace detail

Scanned Scan(std::span<const Option> options, std::size_t maxOperands, std::span<const std::string_view> args,
             void* object) {
    Scanned r;
    std::vector<const Option*> given;
    for (std::size_t i = 0; i < args.size() && r.error.empty(); ++i) {
        const std::string_view a = args[i];
        const Option* o = Find(options, a);
        if (a == "--help" || a == "-h") {
            r.help = true;
        } else if (o && o->check.kind == Value::Kind::Switch) {
            o->read(object, a, o->check);
            given.push_back(o);
        } else if (o && i + 1 >= args.size()) {
            r.error = "option " + std::string(a) + " needs a value (" + Expected(*o) + ")";
        } else if (o) {
            // The next argument is taken whatever it looks like, so "-5" can be a value, and
            // "--help" here is not a request for help.
            const std::string_view v = args[++i];
            if (!o->read(object, v, o->check))
                r.error = std::string(a) + " takes " + Expected(*o) + ", not " + Quoted(v);
            // A repeated option is read again, so the later value replaces the earlier one.
            given.push_back(o);
        } else if (a.size() > 1 && a[0] == '-') {
            r.error = "unknown option " + Quoted(a); // "-" alone is an operand: standard input
        } else if (r.operands.size() == maxOperands) {
            r.error = "unexpected argument " + Quoted(a);
        } else {
            r.operands.emplace_back(a);
        }
    }
    // Help skips the required check, so "--help" works alone.
    if (!r.error.empty() || r.help)
        return r;
    for (const Option& o : options)
        if (o.required && std::find(given.begin(), given.end(), &o) == given.end()) {
            r.error = Spelled(o) + " is required";
            break;
        }
    return r;
}

std::string Synopsis(const Layout& layout, std::span<const Option> options) {
    std::string out(layout.program);
    for (const std::string_view part : {layout.name, layout.operands})
        if (!part.empty())
            out.append(" ").append(part);
    for (const Option& o : options)
        if (o.required)
            out += " " + Spelled(o);
    return out;
}

std::string Usage(const Layout& layout, std::span<const Option> options) {
    const bool optional =
        std::any_of(options.begin(), options.end(), [](const Option& o) { return !o.required; });
    std::string out = "Usage: " + Synopsis(layout, options) + (optional ? " [OPTIONS]\n" : "\n");
    out += layout.about;
    out += "\nOptions:\n";
    AddRow(out, "--help", "show this help and exit");
    for (const Option& o : options) {
        std::string help(o.help);
        if (const std::string bounds = Bounds(o); !bounds.empty()) {
            // Length of the help's last line: without a newline rfind gives npos, which plus 1
            // wraps to 0 and counts the whole text.
            const std::size_t last = help.size() - std::min(help.rfind('\n') + 1, help.size());
            // The 3 is for " (" and ")". A last line of 60 with bounds "1 to 100" makes 20 + 60 +
            // 8 + 3 = 91, over 88, so the bounds move to a new line.
            help += kHelpColumn + last + bounds.size() + 3 > kWidth ? "\n(" : " (";
            help += bounds + ")";
        }
        AddRow(out, Spelled(o), help);
    }
    out += layout.notes;
    return out;
}

} // namespace engine::cli
