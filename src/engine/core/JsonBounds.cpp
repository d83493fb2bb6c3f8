#include "engine/core/JsonBounds.h"

namespace engine::json {

std::string Exceeded(std::string_view text, const Bounds& bounds) {
    std::size_t depth = 0;
    // Every value but the first follows a '[', ',' or ':', and so does every key but the
    // first of its object: an upper bound on both together.
    std::size_t values = 1;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > bounds.maxDepth)
                return "nested deeper than " + std::to_string(bounds.maxDepth) + " levels";
            values += c == '[';
            break;
        case ']':
        case '}':
            depth -= depth > 0;
            break;
        case ',':
        case ':':
            ++values;
            break;
        default:
            continue;
        }
        if (values > bounds.maxValues)
            return "more than " + std::to_string(bounds.maxValues) + " values";
    }
    return {};
}

} // namespace engine::json
