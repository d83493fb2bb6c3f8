#include "engine/nrbf/Error.h"

#include <cstdio>

namespace engine::nrbf {

std::string Error::ToString() const {
    char head[64];
    std::snprintf(head, sizeof head, "offset %zu (0x%zX)", offset, offset);
    std::string s = head;
    if (!record.empty())
        s += ", " + record;
    s += ": " + message;
    return s;
}

} // namespace engine::nrbf
