/*
 * Runs states by taking at most one transition per tick, then ticking the current state. States
 * are held as plain pointers and must outlive the machine.
 */
#include "foundation/VelmoStateMachine.h"

namespace Velmo::StateMachine {

namespace {
bool Holds(const StateTransition& t) {
    return t.Condition() && t.Condition()();
}
} // namespace

StateMachine::StateMachine(IState* defaultState, std::vector<StateTransition> normalTransitions,
                           std::vector<StateTransition> anyTransitions)
    : _normalTransitions(std::move(normalTransitions)), _anyTransitions(std::move(anyTransitions)) {
    // Runs OnEnter inside the constructor; after a null default, normal transitions cannot match
    // until some state is set.
    SetState(defaultState);
}

void StateMachine::Tick() {
    if (const StateTransition* t = GetTransition()) {
        SetState(t->To());
    }
    if (_currentState) {
        _currentState->Tick();
    }
}

void StateMachine::SetState(IState* state) {
    if (!state || state == _currentState) {
        return;
    }
    if (_currentState) {
        _currentState->OnExit();
    }
    // Switched between the two calls, so OnExit still sees the old CurrentState and OnEnter the
    // new one.
    _currentState = state;
    _currentState->OnEnter();
}

const StateTransition* StateMachine::GetTransition() const {
    for (const StateTransition& t : _anyTransitions) {
        if (Holds(t)) {
            // A hit whose target is already current still ends the search, so normal transitions
            // are not tried this tick.
            return &t;
        }
    }
    for (const StateTransition& t : _normalTransitions) {
        // Condition first: its side effects happen even for transitions from other states.
        if (Holds(t) && t.From() && t.From() == _currentState) {
            return &t;
        }
    }
    return nullptr;
}

} // namespace Velmo::StateMachine
