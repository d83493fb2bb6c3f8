/*
 * Fills an Error for failing callers, which can return Fail's false directly, and formats it as
 * one line of text.
 */
#include "engine/nrbf/Error.h"

#include <cstdio>

namespace engine::nrbf {

std::string Error::ToString() const {
    char head[64];
    std::snprintf(head, sizeof head, "offset %zu (0x%zX)", offset, offset);
    std::string s = head;
    // Failures outside any record have no name to show.
    if (!record.empty())
        s += ", " + record;
    s += ": " + message;
    return s;
}

bool Fail(Error* e, std::size_t at, std::string_view record, std::string message) {
    if (e) {
        e->offset = at;
        e->record = std::string(record);
        e->message = std::move(message);
    }
    return false;
}

} // namespace engine::nrbf
