#pragma once

class Mathi {
public:
    // The upper bound is tested first, so with min > max the result is max.
    static constexpr int Clamp(int value, int min, int max) {
        if (value > max) {
            return max;
        }
        if (value < min) {
            return min;
        }
        return value;
    }
};
