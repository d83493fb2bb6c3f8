// Fights on the shipped templates and stages: a unit that has a target and a clear line
// shoots at its cadence, and a duel is won by the side with more health per hit taken.
#include "army/UnitDataSO.h"
#include "engine/core/Random.h"
#include "support/GameSceneFixture.h"

#include <map>

using namespace scenetest;

namespace {

class LineOfFire : public GameSceneFixture {
protected:
    struct Tally {
        double engagedSeconds = 0.0;
        int shots = 0;
        float seconds = 0.f;
        // Per unit id, for the failure message.
        std::map<std::string, std::pair<int, double>> byId;
        std::string Describe() const {
            std::string s = "fight " + std::to_string(seconds) + " s\n";
            for (const auto& [id, v] : byId)
                s += id + ": " + std::to_string(v.first) + " shots in " + std::to_string(v.second) + " s\n";
            return s;
        }
    };
    // Runs the fight to its end, counting for every unit the time it spends ready to fire at
    // a living target and the shots it fires (each shot moves its next attack time).
    Tally FightAndCount(float limit) {
        Tally tally;
        std::map<const Unit*, float> lastAttack;
        StartFight();
        float fought = 0.f;
        for (float t = 0.f; game().GameState() == GameState::Fight && t < limit; t += kFrame) {
            fought = t;
            std::vector<Unit*> alive = player().UnitList;
            alive.insert(alive.end(), enemy().UnitList.begin(), enemy().UnitList.end());
            std::map<const Unit*, bool> ready;
            for (Unit* u : alive) {
                lastAttack.try_emplace(u, u->nextAttackTime);
                ITarget* target = u->currentTarget.get();
                // Ready in the coming frame: its clock will have moved on by then.
                const bool due = u->nextAttackTime <= u->time().timeSinceLevelLoad() + kFrame;
                ready[u] = u->CanFight && target && target->IsAlive() && due;
            }
            Frame();
            for (Unit* u : alive) {
                if (!ready[u])
                    continue;
                auto& mine = tally.byId[u->ID()];
                double engaged = kFrame;
                if (u->nextAttackTime != lastAttack[u]) {
                    ++tally.shots;
                    ++mine.first;
                    // The cadence wait after a shot is not time lost to a blocked line.
                    engaged += u->nextAttackTime - u->time().timeSinceLevelLoad();
                }
                tally.engagedSeconds += engaged;
                mine.second += engaged;
                lastAttack[u] = u->nextAttackTime;
            }
        }
        tally.seconds = fought;
        return tally;
    }
};

TEST_F(LineOfFire, EngagedUnitsOfTheShippedStagesFireAtTheirCadence) {
    // Cadences are 0.2-1.8 s (tanks) and 0.15-1.35 s (drones): a unit whose line is clear
    // fires about once a second of engaged time. Turning to a new target costs a little.
    struct Case {
        int level;
        std::vector<std::string> army;
    };
    for (const Case& c : {Case{0, {"tank_01"}}, Case{2, {"tank_02", "tank_01", "drone_01"}},
                          Case{9, {"tank_03", "tank_03", "tank_02", "drone_02", "drone_02", "tank_02"}},
                          Case{24,
                               {"tank_04", "tank_04", "tank_04", "drone_04", "drone_04", "drone_03",
                                "tank_03", "tank_03", "drone_03"}}}) {
        SCOPED_TRACE(c.level);
        TearDown();
        SetUp();
        Build(c.army, c.level);
        const Tally tally = FightAndCount(90.f);
        ASSERT_GT(tally.engagedSeconds, 1.0);
        EXPECT_GE(tally.shots / tally.engagedSeconds, 0.8)
            << tally.shots << " shots in " << tally.engagedSeconds << " s\n"
            << tally.Describe();
    }
}

TEST_F(LineOfFire, AOneOnOneOfTheSameGunIsWonByTheSideWithMoreHealth) {
    // The starter tank against the enemy's level-1 tank, which has less health and the same
    // gun, where the first stages put their front line: the enemy needs more hits, so
    // geometry alone must never hand it the fight, with the templates' random aim offset or
    // with none.
    for (const bool offset : {true, false}) {
        int wins = 0;
        int fights = 0;
        for (std::uint64_t seed = 1; seed <= 8; ++seed) {
            TearDown();
            SetUp();
            engine::Random::Seed(seed);
            Build({"tank_01"}, 0);
            enemy().EnemyData = {EnemyUnitData("enemy_tank_01", -0.8f, 1.2f)};
            enemy().Initialization();
            ASSERT_EQ(enemy().UnitList.size(), 1u);
            ASSERT_GT(player().UnitList.front()->Data().MaxHealth,
                      enemy().UnitList.front()->Data().MaxHealth);
            if (!offset) {
                player().UnitList.front()->devitiaonRandomizer = 0.f;
                enemy().UnitList.front()->devitiaonRandomizer = 0.f;
            }
            StartFight();
            const float t = RunUntil([&] { return game().GameState() != GameState::Fight; }, 90.f);
            ASSERT_LT(t, 90.f) << "offset " << offset << " seed " << seed << ": nobody won";
            ++fights;
            wins += game().GameState() == GameState::Win;
        }
        EXPECT_EQ(wins, fights) << (offset ? "with" : "without") << " the aim offset";
    }
}

} // namespace
