#pragma once

#include <string>

// Base of the game's descriptive data assets (unit identities and statistics, team colours).
// Assets are identities: fields hold pointers to them, so they are never copied.
class BaseSO {
public:
    BaseSO() = default;
    BaseSO(const BaseSO&) = delete;
    BaseSO& operator=(const BaseSO&) = delete;
    virtual ~BaseSO() = default;

    // Designer's note; no behaviour.
    std::string description;
};
