#pragma once

// The bot that autoplay and balance share: it merges every equal pair it can, then buys while
// it can afford a unit and a usable slot is free, until neither is possible. A full grid with
// no equal pair can never buy again, so it looks a few purchases ahead and buys the kind that
// keeps room longest; when both do, either, as different players would.
#include "tools/PlayDriver.h"

#include <array>

struct GameWorld;
class PlayerBase;
class EnemyBase;

class AutoplayBot {
public:
    explicit AutoplayBot(GameWorld& world) : m_world(world), m_driver(world) {}

    PlayDriver& driver() { return m_driver; }

    // Merges, then buys, until neither is possible.
    void Arrange();

    PlayerBase& player() const;
    EnemyBase* enemy() const;
    // Coins the bot has paid for units since it was made.
    double spent() const { return m_spent; }

    // The grid as the bot sees it for planning: per kind, how many merged units stand at
    // each level (index 0 = level 1), the top level of each kind, and the usable slots.
    struct Plan {
        std::array<std::array<int, 16>, 2> count{}; // [0] tanks, [1] drones
        std::array<int, 2> top{1, 1};
        int slots = 0;
    };
    // How many purchases in a row the grid takes, up to `depth`, buying the best kind each
    // time; a purchase needs a free slot before its merges.
    static int PurchasesAhead(const Plan& plan, int depth);
    // The plan after buying one unit of that kind and merging every pair it makes.
    static Plan AfterPurchase(Plan plan, bool drone);

private:
    Plan CurrentPlan() const;
    bool MergeOnePair();
    bool HasFreeSlot() const;
    bool BuyOne();

    GameWorld& m_world;
    PlayDriver m_driver;
    double m_spent = 0.0;
};
