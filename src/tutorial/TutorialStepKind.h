#pragma once

// The kinds of tutorial step the designers can list in data/tutorial.json, each one step
// component of the tutorial, and the state channels a waiting step can wait on.
#include <array>
#include <string_view>

enum class TutorialStepKind {
    ButtonClick,    // points at a button until it is pressed
    FirstFight,     // a button step that lasts until the fight it starts has ended
    Merge,          // draws the drag between two equal units until they merge
    WaitForState,   // waits for a state channel
    SetObjectState, // shows or hides buttons, then moves on
    FirstLose,      // the first-loss panel, until its next button
};

// In the enum's order: the names data/tutorial.json uses.
inline constexpr std::array<std::string_view, 6> kTutorialStepKindNames = {
    "ButtonClick", "FirstFight", "Merge", "WaitForState", "SetObjectState", "FirstLose"};

// Whether a step of this kind points at a button of its own ("button").
constexpr bool PointsAtButton(TutorialStepKind kind) {
    return kind == TutorialStepKind::ButtonClick || kind == TutorialStepKind::FirstFight;
}

enum class TutorialWaitChannel {
    InitializeState,
    IdleState,
    OnWinState,
    OnLoseState,
    StateEvent,
};

// In the enum's order: the channel names data/tutorial.json uses.
inline constexpr std::array<std::string_view, 5> kTutorialWaitChannelNames = {
    "InitializeStateChannel", "IdleStateChannel", "OnWinStateChannel", "OnLoseStateChannel",
    "StateEventChannel"};
