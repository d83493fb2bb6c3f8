/*
 * Looks up the current world's progress record afresh on each call.
 */
#include "game/save/GameData.h"

#include "engine/core/World.h"

namespace Velmo::Data {

namespace {
// Other files cannot name this type, so they go through get().
struct Record {
    std::optional<GameData> record;
};
} // namespace

std::optional<GameData>& CurrentRecord::get() const {
    return engine::World::Current().Get<Record>().record;
}

} // namespace Velmo::Data
