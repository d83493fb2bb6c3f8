#pragma once

#include <string_view>

namespace foundation {

// Qualified name of T as written in code ("GameManager", "Drovak::Foo"), read from the
// compiler's function signature so no type has to register itself.
template <class T> constexpr std::string_view FullTypeName() {
    constexpr std::string_view signature = __PRETTY_FUNCTION__;
    constexpr std::string_view marker = "T = ";
    constexpr auto begin = signature.find(marker) + marker.size();
    constexpr auto end = signature.find_first_of(";]", begin);
    return signature.substr(begin, end - begin);
}

// The name without its namespaces ("Drovak::Foo" gives "Foo").
template <class T> constexpr std::string_view ShortTypeName() {
    constexpr std::string_view full = FullTypeName<T>();
    constexpr auto templateArgs = full.find('<');
    constexpr auto scope = full.substr(0, templateArgs).rfind("::");
    return scope == std::string_view::npos ? full : full.substr(scope + 2);
}

} // namespace foundation
