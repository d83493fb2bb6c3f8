/*
 * Looks up the Key that a text name stands for. KeyByName walks a compile-time table from the
 * front and returns the key of the first entry equal to the name, or nullopt when none is, as for
 * an empty name.
 */
#include "engine/input/KeyNames.h"

#include <utility>

namespace engine {

namespace {

// Names are spelled like their enumerators. A key without an entry here, such as Key::PadStart,
// cannot be found by name, so a new key that text should be able to name needs its own line.
constexpr std::pair<std::string_view, Key> kKeyNames[] = {
    {"A", Key::A},
    {"B", Key::B},
    {"C", Key::C},
    {"D", Key::D},
    {"E", Key::E},
    {"F", Key::F},
    {"G", Key::G},
    {"H", Key::H},
    {"I", Key::I},
    {"J", Key::J},
    {"K", Key::K},
    {"L", Key::L},
    {"M", Key::M},
    {"N", Key::N},
    {"O", Key::O},
    {"P", Key::P},
    {"Q", Key::Q},
    {"R", Key::R},
    {"S", Key::S},
    {"T", Key::T},
    {"U", Key::U},
    {"V", Key::V},
    {"W", Key::W},
    {"X", Key::X},
    {"Y", Key::Y},
    {"Z", Key::Z},
    {"Alpha0", Key::Alpha0},
    {"Alpha1", Key::Alpha1},
    {"Alpha2", Key::Alpha2},
    {"Alpha3", Key::Alpha3},
    {"Alpha4", Key::Alpha4},
    {"Alpha5", Key::Alpha5},
    {"Alpha6", Key::Alpha6},
    {"Alpha7", Key::Alpha7},
    {"Alpha8", Key::Alpha8},
    {"Alpha9", Key::Alpha9},
    {"Space", Key::Space},
    {"Escape", Key::Escape},
    {"Return", Key::Return},
    {"Backspace", Key::Backspace},
    {"Tab", Key::Tab},
    {"UpArrow", Key::UpArrow},
    {"DownArrow", Key::DownArrow},
    {"LeftArrow", Key::LeftArrow},
    {"RightArrow", Key::RightArrow},
    {"KeypadPlus", Key::KeypadPlus},
    {"KeypadMinus", Key::KeypadMinus},
    {"KeypadEnter", Key::KeypadEnter},
};

} // namespace

std::optional<Key> KeyByName(std::string_view name) {
    for (const auto& [n, k] : kKeyNames)
        if (n == name)
            return k;
    return std::nullopt;
}

} // namespace engine
