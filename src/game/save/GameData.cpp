/*
 * Holds the storage of the process-wide progress record, empty until assigned.
 */
#include "game/save/GameData.h"

namespace Velmo::Data {

std::optional<GameData> GameData::current;

} // namespace Velmo::Data
