/*
 * Checks unit prices, damage income, level rewards, coin changes and purchases, plus the key that
 * adds coins. Each test starts a full game flow with 250 coins, sets counts, level or balance
 * directly in GameData::current, then calls the economy and reads the same record back. The
 * recorder logs the channel events, so tests can check their order as well as the amounts.
 * Purchases need GiveBase first, since it supplies the hooks that place a unit and name it.
 */
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "support/FlowFixture.h"

#include <set>

using namespace flowtest;

namespace {

class EconomyTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        Start();
        // Attached after Start, so the announcements made while the game starts stay out of the
        // log.
        recorder.Attach(channels);
    }
    // A base with `freeSlots` free slots that records what was placed.
    void GiveBase(int freeSlots) {
        free = freeSlots;
        // Stands in for the base: false means no slot was free, and then neither the count nor the
        // list changes. The hook works on the fixture's own members, so a test can read placed
        // after buying.
        economy->hooks.addUnit = [this](const std::string& id) {
            if (free == 0)
                return false;
            --free;
            placed.push_back(id);
            return true;
        };
        economy->hooks.tankUnitId = [] { return std::string("player_tank_01"); };
        economy->hooks.droneUnitId = [] { return std::string("player_drone_01"); };
    }
    int free = 0;
    std::vector<std::string> placed;
};

} // namespace

// For one or more units the price is count x 100 plus 1.35 times that: 3 units give 300 + 405 =
// 705. The formula would give 0 for no units, so that case costs the base of 100 instead.
TEST_F(EconomyTest, PricesRiseBy235PerUnitOwnedAndCountZeroCostsTheBase) {
    const std::pair<int, double> table[] = {{0, 100},  {1, 235},   {2, 470},   {3, 705},    {4, 940},
                                            {5, 1175}, {10, 2350}, {20, 4700}, {100, 23500}};
    for (const auto& [n, price] : table) {
        SCOPED_TRACE("n = " + std::to_string(n));
        GameData::current->TotalTank = n;
        GameData::current->TotalDrone = n;
        EXPECT_EQ(economy->CurrentTankPrice(), price);
        EXPECT_EQ(economy->CurrentDronePrice(), price);
    }
}

// The 1.35 share is rounded to a float, and floats of this size are 256 apart: 2264924295 becomes
// 2264924416. Adding 1677721700 without another float rounding gives the expected value, which is
// also beyond the int32 range.
TEST_F(EconomyTest, PriceKeepsTheSinglePrecisionStep) {
    // 1677721700 x 1.35 is far from a float; in double precision it would be 3942645995.
    EXPECT_EQ(EconomyManager::UnitPrice(16777217, 100), 3942646116.0);
}

// Income is the damage plus a tenth of it, rounded down: 19 gives 19 + 1 = 20 and 255 gives 255 +
// 25 = 280.
TEST_F(EconomyTest, DamageIncomeAddsAFlooredTenth) {
    const std::pair<int, double> table[] = {{0, 0},   {1, 1},   {9, 9},   {10, 11},   {19, 20},
                                            {20, 22}, {29, 31}, {30, 33}, {100, 110}, {255, 280}};
    for (const auto& [damage, income] : table)
        EXPECT_EQ(economy->CalcDamage(damage), income) << "damage " << damage;
}

TEST_F(EconomyTest, RewardsFollowTheSinglePrecisionFormula) {
    struct Case {
        int level;
        GameState state;
        double reward;
    };
    // A level is worth 37.7 held as a float, which reads 37.70000076293945 once widened to double.
    // A win pays three times that and the other states tested pay it once. The long decimals let
    // the comparison be exact.
    const Case table[] = {
        {0, GameState::Win, 0.0},
        {0, GameState::Lose, 0.0},
        {0, GameState::Idle, 0.0},
        {1, GameState::Idle, 37.70000076293945},
        {1, GameState::Lose, 37.70000076293945},
        {1, GameState::Win, 113.10000610351562},
        {5, GameState::Lose, 188.5},
        {5, GameState::Win, 565.5},
        {10, GameState::Fight, 377.0},
        {10, GameState::Win, 1131.0},
    };
    for (const Case& c : table) {
        GameData::current->level = c.level;
        EXPECT_EQ(economy->RewardCalc(c.state), c.reward) << "level " << c.level << " " << StateName(c.state);
    }
}

TEST_F(EconomyTest, ClaimIncomeIsTenfoldForAWinAndFiveToNineFoldForALoss) {
    GameData::current->level = 1;
    EXPECT_EQ(economy->ClaimIncomeCalc(GameState::Win), 113.10000610351562 * 10.0);
    EXPECT_EQ(economy->ClaimIncomeCalc(GameState::Idle), 37.70000076293945);
    // The loss factor is random, so the set gathers the distinct results of 400 draws. Comparing
    // whole sets demands that each factor from 5 to 9 turns up and that no other value does.
    std::set<double> seen;
    for (int i = 0; i < 400; ++i)
        seen.insert(economy->ClaimIncomeCalc(GameState::Lose));
    std::set<double> expected;
    for (int k = 5; k <= 9; ++k)
        expected.insert(37.70000076293945 * k);
    EXPECT_EQ(seen, expected);
}

TEST_F(EconomyTest, AddCoinAnnouncesTheNewBalanceThenTheUiUpdate) {
    economy->AddCoin(10.5);
    EXPECT_EQ(GameData::current->coin, 260.5);
    EXPECT_EQ(recorder.coinChanges, (std::vector<double>{260.5}));
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"coin", "force"}));

    recorder.log.clear();
    economy->SpendCoin(60.5);
    EXPECT_EQ(GameData::current->coin, 200.0);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"coin"}))
        << "spending alone does not refresh the buttons";
    EXPECT_EQ(recorder.coinChanges.back(), 200.0);
}

// The missing channel silences only its own event; the balance still moves, 250 + 5 - 1. The
// single UI update comes from AddCoin, since SpendCoin raises none.
TEST_F(EconomyTest, WithoutTheCoinChannelTheUiUpdateStillComes) {
    economy->OnCoinChangeChannel = nullptr;
    economy->AddCoin(5);
    economy->SpendCoin(1);
    EXPECT_EQ(GameData::current->coin, 254.0);
    EXPECT_TRUE(recorder.coinChanges.empty());
    EXPECT_EQ(recorder.forceUpdates, 1);
}

TEST_F(EconomyTest, CanSpendUpToTheWholeBalance) {
    GameData::current->coin = 235;
    GameData::current->TotalTank = 1;
    // Two drones make the next one cost 470, above the balance, while the second tank costs
    // exactly the 235 available.
    GameData::current->TotalDrone = 2;
    EXPECT_TRUE(economy->CanSpend(235));
    EXPECT_FALSE(economy->CanSpend(235.0001));
    EXPECT_TRUE(economy->CanBuyTank());
    EXPECT_FALSE(economy->CanBuyDrone());
    EXPECT_EQ(economy->totalUnitCoint(), 3);
}

TEST_F(EconomyTest, BuyingPlacesTheFirstUnitAndPaysThePriceBeforeThePurchase) {
    GiveBase(3);
    GameData::current->coin = 1000;
    GameData::current->TotalTank = 1;
    EXPECT_TRUE(economy->AddTank());
    // One tank is owned, so the price is 235. Raising the count before working out the price would
    // charge 470.
    EXPECT_EQ(GameData::current->coin, 765.0);
    EXPECT_EQ(GameData::current->TotalTank, 2);
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"coin", "force"}));
    EXPECT_EQ(recorder.coinChanges, (std::vector<double>{765.0}));

    // Tanks and drones are priced by their own counts: the first drone costs 100 although two
    // tanks are owned, and the third tank then costs 470.
    EXPECT_TRUE(economy->AddDrone());
    EXPECT_EQ(GameData::current->coin, 665.0);
    EXPECT_EQ(GameData::current->TotalDrone, 1);
    EXPECT_TRUE(economy->AddTank());
    EXPECT_EQ(GameData::current->coin, 195.0);
    EXPECT_EQ(placed, (std::vector<std::string>{"player_tank_01", "player_drone_01", "player_tank_01"}));
}

TEST_F(EconomyTest, PurchaseCountsStopAtTheInt32Limit) {
    GiveBase(4);
    constexpr std::int32_t kMax = 2147483647;
    GameData::current->TotalTank = kMax;
    // One count starts at the limit and the other one below it, so the two drone purchases show
    // both reaching the limit and staying there. The total is capped as well, where adding the two
    // counts as int32 would overflow.
    GameData::current->TotalDrone = kMax - 1;
    EXPECT_TRUE(economy->AddTank());
    EXPECT_TRUE(economy->AddDrone());
    EXPECT_TRUE(economy->AddDrone());
    EXPECT_EQ(GameData::current->TotalTank, kMax);
    EXPECT_EQ(GameData::current->TotalDrone, kMax);
    EXPECT_EQ(economy->totalUnitCoint(), kMax);
}

TEST_F(EconomyTest, BuyingWithoutAFreeSlotChangesNothing) {
    GiveBase(0);
    // Starts from an empty log, so the last check proves that a refused purchase raises no event.
    recorder.log.clear();
    EXPECT_FALSE(economy->AddTank());
    EXPECT_FALSE(economy->AddDrone());
    EXPECT_EQ(GameData::current->coin, 250.0);
    EXPECT_EQ(GameData::current->TotalTank, 0);
    EXPECT_EQ(GameData::current->TotalDrone, 0);
    EXPECT_TRUE(recorder.log.empty());
}

TEST_F(EconomyTest, BuyingDoesNotCheckTheBalance) {
    // The buy buttons check CanSpend first; the purchase itself trusts them.
    GiveBase(1);
    GameData::current->coin = 10;
    EXPECT_TRUE(economy->AddDrone());
    EXPECT_EQ(GameData::current->coin, -90.0);
}

TEST_F(EconomyTest, HoldingSpaceAddsTwiceTheTankPriceEveryFrame) {
    engine::InputSystem& input = engine::InputSystem::For(*scene);
    ASSERT_NE(input.scripted(), nullptr);
    GameData::current->TotalTank = 1; // price 235
    Frames(2);
    EXPECT_EQ(GameData::current->coin, 250.0) << "nothing without the key";

    // The key goes down in the first scripted frame and up in the fourth, so it counts as held for
    // three frames. No unit is bought meanwhile, so each frame adds the same 2 x 235 = 470.
    input.scripted()
        ->KeyDown(engine::Key::Space)
        .NextFrame()
        .NextFrame()
        .NextFrame()
        .KeyUp(engine::Key::Space);
    Frames(3);
    EXPECT_EQ(GameData::current->coin, 250.0 + 3 * 470.0);
    EXPECT_EQ(recorder.coinChanges.back(), 250.0 + 3 * 470.0);
    Frames(3);
    EXPECT_EQ(GameData::current->coin, 250.0 + 3 * 470.0) << "released";

    input.scripted()->KeyDown(engine::Key::A).NextFrame().KeyUp(engine::Key::A);
    Frames(2);
    EXPECT_EQ(GameData::current->coin, 250.0 + 3 * 470.0) << "only Space";
}
