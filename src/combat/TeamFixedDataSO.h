#pragma once

#include "engine/core/MathUtil.h"

#include <string>

// Colours of one side's health bars (red, green, blue, alpha).
struct TeamFixedDataSO {
    std::string description;
    engine::Vec4 BackgroundColor{0.f, 0.f, 0.f, 1.f};
    engine::Vec4 HealthbarColor{1.f, 1.f, 1.f, 1.f};
};
