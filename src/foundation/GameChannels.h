#pragma once

#include "foundation/EventChannels.h"

// The channel assets of the game, one per name. The scene assembly creates this once and
// points every component field of a name at the member of that name; sharing the one
// instance is what connects a raiser to its listeners.
struct GameChannels {
    // Game state road.
    VoidEventChannelSO InitializeStateChannel;
    VoidEventChannelSO IdleStateChannel;
    BoolEventChannelSO FightStateChannel;
    VoidEventChannelSO OnWinStateChannel;
    VoidEventChannelSO OnLoseStateChannel;
    // Side whose flag came down.
    TeamEventChannelSO FlagCapturedChannel;

    // Advertising.
    VoidEventChannelSO RewardedAdChannel;
    VoidEventChannelSO InterstitialAdChannel;
    BoolEventChannelSO RewardedAdReturnChannel;
    BoolEventChannelSO RewardedAdAvailableChannel;

    // Economy: the new balance, and "re-evaluate purchase buttons".
    DoubleEventChannelSO OnCoinChangeChannel;
    VoidEventChannelSO ForceUIUpdateChannel;

    // Units of the player's base.
    UnitEventChannelSO UnitSelectedChannel;
    UnitEventChannelSO UnitSpawnedChannel;
    UnitEventChannelSO UnitDestroyChannel;
    UnitEventChannelSO UnitUnLockedChannel;

    // Player switches; readers ask CurrentValue.
    BoolStateEventChannelSO VolumeStateChannel;
    BoolStateEventChannelSO VibrationStateChannel;

    // Finger guide and tutorials.
    BoolEventChannelSO FingerStateEventChannel;
    TapTapEventChannelSO TapTapEventChannel;
    V3V3EventChannelSO DrawLineEventChannel;
    // The channel a wait-for-state tutorial step waits on when the scene gives it no other
    // (a wait step may instead be pointed at, say, IdleStateChannel).
    VoidEventChannelSO StateEventChannel;
    VoidEventChannelSO FirstLoseNextButton;
    // Held by the first-loss panel, never raised or listened to.
    BoolEventChannelSO FirstLoseEventChannel;
};
