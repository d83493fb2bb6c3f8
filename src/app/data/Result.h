#pragma once

// What every reader of designer data and every scene builder hands back: the objects it
// made, or the one problem that stopped it, naming the file and the field.
#include <cstdlib>
#include <string>
#include <utility>
#include <variant>

namespace designer {

// A problem with designer data or with assembling the scene from it. `file` is the path as
// shown to the player (empty when no file is at fault, e.g. the GL refused a pass), `field`
// the field's place in it ("units[3].Data.MaxHealth"; empty for the whole file).
struct Error {
    std::string file;
    std::string field;
    std::string problem;

    // "<file>: <field>: <problem>", leaving out what is empty.
    std::string Text() const {
        std::string text = file;
        for (const std::string* part : {&field, &problem})
            if (!part->empty())
                text += (text.empty() ? "" : ": ") + *part;
        return text;
    }
};

// Nothing to hand back but success.
struct Done {};

template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only on success: anything else is a slip of the caller.
    T& value() & { return std::get<0>(m_state); }
    const T& value() const& { return std::get<0>(m_state); }
    T&& value() && { return std::get<0>(std::move(m_state)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Only on failure.
    const Error& error() const { return std::get<1>(m_state); }
    // The problem's one line, empty on success.
    std::string ErrorText() const { return ok() ? std::string() : error().Text(); }

private:
    std::variant<T, Error> m_state;
};

using Status = Result<Done>;

} // namespace designer
