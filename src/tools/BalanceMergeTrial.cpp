#include "tools/BalanceMergeTrial.h"

#include "app/GameScene.h"
#include "army/UnitDatabase.h"
#include "army/UnitIdentitySO.h"
#include "combat/Unit.h"
#include "engine/platform/Process.h"
#include "game/GameManager.h"
#include "game/save/GameData.h"
#include "tools/BalanceCampaign.h"
#include "tools/PlayDriver.h"

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Velmo::Data::GameData;
using Velmo::Data::SlotArray;

constexpr int kTrialTimeoutSeconds = 120; // a merge-test fight that hangs counts as nothing

// The entry two of which merge into `id`, or null (a level-1 unit).
const UnitIdentitySO* PreviousLevel(const std::string& id) {
    for (const UnitIdentitySO* u : UnitDatabase::Instance()->units)
        if (u && u->NextUnitPf && u->NextUnitPf->Identity && u->NextUnitPf->Identity->id == id)
            return u;
    return nullptr;
}

int Depth(const std::string& id) {
    int depth = 0;
    for (const UnitIdentitySO* p = PreviousLevel(id); p && depth < 64; p = PreviousLevel(p->id))
        ++depth;
    return depth;
}

} // namespace

bool SplitArmy(GameData& record) {
    if (!record.Slots)
        return false;
    SlotArray& slots = *record.Slots;
    bool split = false;
    for (;;) {
        std::optional<size_t> freeSlot, highest;
        int highestDepth = 0;
        for (size_t i = 0; i < slots.size(); ++i) {
            const auto& s = slots[i];
            if (!s || !s->IsActive)
                continue;
            const std::string id = s->unitID.value_or("");
            if (id.empty()) {
                if (!freeSlot)
                    freeSlot = i;
                continue;
            }
            if (const int d = Depth(id); d > highestDepth) {
                highestDepth = d;
                highest = i;
            }
        }
        if (!freeSlot || !highest)
            return split;
        const UnitIdentitySO* prev = PreviousLevel(*slots[*highest]->unitID);
        slots[*highest]->unitID = prev->id;
        slots[*freeSlot]->unitID = prev->id;
        split = true;
    }
}

namespace {

// Runs in a forked copy of the game: the same stage against the split army. Exit status 1 won,
// 0 lost, 2 nothing to split, 3 undecided.
[[noreturn]] void UnmergedTrial(GameWorld& world, PlayDriver& driver) {
    GameData& record = *GameData::current;
    if (!SplitArmy(record))
        ::_exit(2);
    GameManager& game = *GameManager::Instance();
    game.GameStateChange(GameState::InitLevel);
    driver.Frame();
    driver.Fight();
    if (!PlayOutFight(world, driver))
        ::_exit(3);
    ::_exit(game.GameState() == GameState::Win ? 1 : 0);
}

} // namespace

void BecomeChild(pid_t parent) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        std::signal(signal, SIG_DFL);
    if (!engine::platform::DieWithParent(parent))
        ::_exit(1);
}

int ForkUnmergedTrial(GameWorld& world, PlayDriver& driver) {
    std::fflush(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        BecomeChild(parent);
        UnmergedTrial(world, driver);
    }
    int status = 0;
    for (int waited = 0;; ++waited) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            break;
        if (r < 0 || waited > kTrialTimeoutSeconds * 100) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!WIFEXITED(status))
        return -1;
    const int code = WEXITSTATUS(status);
    return code <= 1 ? code : -1;
}
