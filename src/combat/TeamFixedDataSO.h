#pragma once

#include "engine/core/MathUtil.h"
#include "foundation/BaseSO.h"

// Colours of one side's health bars (red, green, blue, alpha).
class TeamFixedDataSO : public BaseSO {
public:
    engine::Vec4 BackgroundColor{0.f, 0.f, 0.f, 1.f};
    engine::Vec4 HealthbarColor{1.f, 1.f, 1.f, 1.f};
};
