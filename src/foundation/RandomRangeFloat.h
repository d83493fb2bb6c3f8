#pragma once

// A designer-set range, drawn from the shared generator.
struct RandomRangeFloat {
    float MinValue = 0.f;
    float MaxValue = 0.f;

    // Uniform in [MinValue, MaxValue], both ends included.
    float Value() const;
};
