// The bot's planning: which purchase keeps the grid open. A full grid without an equal pair
// can never buy again, so the bot must see it coming.
#include "tools/AutoplayBot.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace {

using Plan = AutoplayBot::Plan;

Plan Grid(std::initializer_list<int> tanks, std::initializer_list<int> drones, int slots = 9, int top = 10) {
    Plan p;
    for (int level : tanks)
        ++p.count[0][size_t(level - 1)];
    for (int level : drones)
        ++p.count[1][size_t(level - 1)];
    p.top = {top, top};
    p.slots = slots;
    return p;
}

TEST(AutoplayBot, APurchaseMergesUpTheWholeChainAndStopsAtTheTop) {
    const Plan p = AutoplayBot::AfterPurchase(Grid({1, 2, 3}, {1}), false);
    EXPECT_EQ(p.count[0][0] + p.count[0][1] + p.count[0][2], 0);
    EXPECT_EQ(p.count[0][3], 1) << "1 + 1 + 2 + 3 make one level-4 tank";
    EXPECT_EQ(p.count[1][0], 1) << "drones untouched";

    // Two top-level units stay two: they cannot merge.
    const Plan top = AutoplayBot::AfterPurchase(Grid({1, 2, 3}, {}, 9, 4), false);
    EXPECT_EQ(top.count[0][3], 1);
    const Plan twoTops = AutoplayBot::AfterPurchase(Grid({1, 2, 3, 4}, {}, 9, 4), false);
    EXPECT_EQ(twoTops.count[0][3], 2);
    EXPECT_EQ(twoTops.count[0][4], 0) << "no level above the top";
}

TEST(AutoplayBot, LooksAheadForThePurchaseThatKeepsRoom) {
    // Eight units, one slot free: a drone fills the grid for good (no equal pair left), a tank
    // merges five tanks into one.
    const Plan p = Grid({1, 2, 3, 4, 5}, {2, 3, 4});
    EXPECT_EQ(AutoplayBot::PurchasesAhead(AutoplayBot::AfterPurchase(p, true), 11), 0);
    EXPECT_EQ(AutoplayBot::PurchasesAhead(AutoplayBot::AfterPurchase(p, false), 11), 11);
    // A full grid takes nothing; an empty one takes as many as asked.
    EXPECT_EQ(AutoplayBot::PurchasesAhead(Grid({1, 2, 3, 4, 5}, {1, 2, 3, 4}), 12), 0);
    EXPECT_EQ(AutoplayBot::PurchasesAhead(Grid({}, {}), 12), 12);
    // With one usable slot a single purchase fits, and nothing after it can merge.
    EXPECT_EQ(AutoplayBot::PurchasesAhead(Grid({}, {}, 1), 12), 1);
}

} // namespace
