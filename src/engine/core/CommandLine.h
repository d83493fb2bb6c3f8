#pragma once

// Command lines declared once: a command lists its options in one table (name, the value it
// takes and its range, help), and that table reads the arguments into the command's own
// struct, words the errors and writes the usage. Nothing here knows any command.
//
//   struct Args { int levels = 0; bool quiet = false; };
//   const cli::Field<Args> kOptions[] = {
//       cli::Whole<&Args::levels>("--levels", "N", "levels to play", 1, 100).Required(),
//       cli::Switch<&Args::quiet>("--quiet", "print nothing"),
//   };
//   const cli::Command<Args> kCommand{{.program = "prog", .name = "run", .about = "Runs.\n"}, kOptions};
//   cli::Parsed<Args> parsed = cli::Parse(kCommand, args);
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine::cli {

// Numbers on the command line and in scripts parse one way: digits with an optional leading
// '-' (no '+', no spaces, nothing after), in the type's range; floats also take a fraction
// and an exponent and must be finite.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return !text.empty() && ec == std::errc() && p == end;
}
bool ParseNumber(std::string_view text, float& out);

// What an option's value must be.
struct Value {
    enum class Kind { Switch, Whole, Decimal, Size, Choice, Text };
    Kind kind = Kind::Switch;
    std::int64_t min = 0; // Whole; Size: each side
    std::uint64_t max = 0;
    double low = 0.0, high = 0.0; // Decimal
    // Decimal: what the number counts ("seconds"); Text: what an empty value fails to be
    // ("a directory"), empty when any text will do.
    std::string_view unit;
    std::string_view choices; // Choice: the names, '|' between them
    bool bounded = false;     // Whole: narrower than its type, so the usage names the bounds
};

// Reads `text` into the option's member of `object`; false when it is not such a value.
using Reader = bool (*)(void* object, std::string_view text, const Value& value);

struct Option {
    std::string_view name;  // "--levels"
    std::string_view value; // what the usage shows after the name ("N"); empty for a switch
    std::string_view help;  // lines without the trailing newline, '\n' between them
    Value check;
    Reader read = nullptr;
    bool required = false;
};

// An option of the struct O (the table of one command).
template <class O> struct Field : Option {
    constexpr Field Required() const {
        Field f = *this;
        f.required = true;
        return f;
    }
};

// The accepted values as errors and the usage say them: "a whole number from 0 to 9", "on|off".
std::string Expected(const Option& option);

// The texts of a command around its options.
struct Layout {
    std::string_view program;    // "slotfront"
    std::string_view name;       // "autoplay"; empty for the program itself
    std::string_view operands;   // shown after the name: "FILE.png"
    std::string_view summary;    // one line, for a list of the program's commands
    std::string_view about;      // lines after the synopsis, each ending in '\n'
    std::string_view notes;      // lines after the options, each ending in '\n'
    std::size_t maxOperands = 0; // arguments that are no option, at most
};

template <class O> struct Command {
    Layout layout;
    std::span<const Field<O>> options;
};

struct Scanned {
    std::vector<std::string> operands; // the arguments that are no option, in order
    bool help = false;                 // --help or -h
    std::string error;                 // the first problem; empty when the line is sound
};

// Reads `args` (what follows the program and the command's name) into `object` by the table.
// Every command takes --help; the rest are unknown unless the table has them, and more than
// `maxOperands` arguments that are no option are unexpected.
Scanned Scan(std::span<const Option> options, std::size_t maxOperands, std::span<const std::string_view> args,
             void* object);
// "prog name OPERANDS --required X": how the command starts.
std::string Synopsis(const Layout& layout, std::span<const Option> options);
// "Usage: ..." with the synopsis, the about text, every option with its help, the notes.
std::string Usage(const Layout& layout, std::span<const Option> options);

template <class O> struct Parsed {
    O values;
    std::vector<std::string> operands;
    bool help = false;
    std::string error;
};

template <class O> std::vector<Option> Rows(const Command<O>& command) {
    return std::vector<Option>(command.options.begin(), command.options.end());
}

// `values` holds the defaults the table's options overwrite.
template <class O>
Parsed<O> Parse(const Command<O>& command, std::span<const std::string_view> args, O values = {}) {
    Scanned s = Scan(Rows(command), command.layout.maxOperands, args, &values);
    return {std::move(values), std::move(s.operands), s.help, std::move(s.error)};
}

template <class O> std::string Usage(const Command<O>& command) {
    return Usage(command.layout, Rows(command));
}
template <class O> std::string Synopsis(const Command<O>& command) {
    return Synopsis(command.layout, Rows(command));
}

// ---- Building the table's rows -------------------------------------------------------------

namespace detail {
template <class M> struct MemberOf;
template <class C, class T> struct MemberOf<T C::*> {
    using Object = C;
    using Type = T;
};
template <class T> struct Unwrapped { using Type = T; };
template <class T> struct Unwrapped<std::optional<T>> { using Type = T; };
template <auto M> using ObjectOf = typename MemberOf<decltype(M)>::Object;
// The member's type, without the std::optional that tells whether it was given.
template <auto M> using ValueOf = typename Unwrapped<typename MemberOf<decltype(M)>::Type>::Type;

bool InChoices(std::string_view choices, std::string_view text);
bool ReadSize(std::string_view text, const Value& value, int& width, int& height);

template <auto M> bool ReadMember(void* object, std::string_view text, const Value& v) {
    using T = ValueOf<M>;
    auto& member = static_cast<ObjectOf<M>*>(object)->*M;
    if constexpr (std::is_same_v<T, bool>) {
        member = true;
    } else if constexpr (std::is_integral_v<T>) {
        T n{};
        if (!ParseNumber(text, n) || std::cmp_less(n, v.min) || std::cmp_greater(n, v.max))
            return false;
        member = n;
    } else if constexpr (std::is_floating_point_v<T>) {
        float n = 0.f;
        if (!ParseNumber(text, n) || n < v.low || n > v.high)
            return false;
        member = T(n);
    } else if constexpr (requires(T t) { t.width + t.height; }) {
        int w = 0, h = 0;
        if (!ReadSize(text, v, w, h))
            return false;
        member = T{w, h};
    } else {
        if (v.kind == Value::Kind::Choice ? !InChoices(v.choices, text) : text.empty() && !v.unit.empty())
            return false;
        member = T(std::string(text));
    }
    return true;
}

template <auto M>
constexpr Field<ObjectOf<M>> Row(std::string_view name, std::string_view value, std::string_view help,
                                 Value check) {
    Field<ObjectOf<M>> f;
    f.name = name;
    f.value = value;
    f.help = help;
    f.check = check;
    f.read = &ReadMember<M>;
    return f;
}
} // namespace detail

// A switch: present or not (a bool member).
template <auto M> constexpr Field<detail::ObjectOf<M>> Switch(std::string_view name, std::string_view help) {
    return detail::Row<M>(name, {}, help, {});
}

// A whole number from `min` to `max` (the member's type bounds both).
template <auto M>
constexpr Field<detail::ObjectOf<M>>
Whole(std::string_view name, std::string_view value, std::string_view help, std::int64_t min = 0,
      std::uint64_t max = std::numeric_limits<detail::ValueOf<M>>::max()) {
    Value v;
    v.kind = Value::Kind::Whole;
    v.min = min;
    v.max = max;
    v.bounded = max != std::numeric_limits<detail::ValueOf<M>>::max();
    return detail::Row<M>(name, value, help, v);
}

// A finite number from `low` to `high`, counting `unit` ("seconds").
template <auto M>
constexpr Field<detail::ObjectOf<M>> Decimal(std::string_view name, std::string_view value,
                                             std::string_view help, std::string_view unit, double low,
                                             double high) {
    Value v;
    v.kind = Value::Kind::Decimal;
    v.low = low;
    v.high = high;
    v.unit = unit;
    return detail::Row<M>(name, value, help, v);
}

// WIDTHxHEIGHT, each side from `min` to `max` (a member with width and height).
template <auto M>
constexpr Field<detail::ObjectOf<M>> Size(std::string_view name, std::string_view help, int min, int max) {
    Value v;
    v.kind = Value::Kind::Size;
    v.min = min;
    v.max = std::uint64_t(max);
    return detail::Row<M>(name, "WxH", help, v);
}

// One of `choices` ("on|off"); the usage shows them when `value` is empty.
template <auto M>
constexpr Field<detail::ObjectOf<M>> Choice(std::string_view name, std::string_view value,
                                            std::string_view help, std::string_view choices) {
    Value v;
    v.kind = Value::Kind::Choice;
    v.choices = choices;
    return detail::Row<M>(name, value.empty() ? choices : value, help, v);
}

// Any text, or any but the empty one when `nonEmpty` says what it must be ("a directory").
template <auto M>
constexpr Field<detail::ObjectOf<M>> Text(std::string_view name, std::string_view value,
                                          std::string_view help, std::string_view nonEmpty = {}) {
    Value v;
    v.kind = Value::Kind::Text;
    v.unit = nonEmpty;
    return detail::Row<M>(name, value, help, v);
}

} // namespace engine::cli
