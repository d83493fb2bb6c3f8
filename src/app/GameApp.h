#pragma once

struct GameRunOptions {
    bool headless = true;
    long frames = -1;
};

// Builds the game scene from designer data and runs it until quit or the frame budget.
int RunGame(const GameRunOptions& options);
