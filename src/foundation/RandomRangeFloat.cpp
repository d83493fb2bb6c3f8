/*
 * Each call advances the shared generator, so it shifts later draws.
 */
#include "foundation/RandomRangeFloat.h"

#include "engine/core/Random.h"

float RandomRangeFloat::Value() const {
    return engine::Random::Range(MinValue, MaxValue);
}
