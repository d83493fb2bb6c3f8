/*
 * Runs one state at a time: Tick picks a transition, SetState swaps states and their transition
 * list, and the state then current is ticked. States are held as raw pointers, so they must
 * outlive the machine's use of them.
 */
#include "foundation/DrovakStatemachine.h"

#include <typeinfo>

namespace Drovak::Statemachine {

void StateMachineOLD::Tick() {
    // One transition at most per tick; the new state ticks at once.
    if (const Transition* t = GetTransition()) {
        SetState(t->To());
    }
    if (_currentState) {
        _currentState->Tick();
    }
}

void StateMachineOLD::SetState(IState* state) {
    if (!state || state == _currentState) {
        return;
    }
    if (_currentState) {
        _currentState->OnExit();
    }
    _currentState = state;
    const auto it = _transitions.find(std::type_index(typeid(*state)));
    // Chosen on entry, so add a class's first transition before entering its state.
    _currentTransitions = it != _transitions.end() ? &it->second : &EmptyTransitions;
    // Entered last, when state and list already agree.
    _currentState->OnEnter();
}

void StateMachineOLD::AddTransition(IState* from, IState* to, std::function<bool()> condition) {
    if (!from) {
        return;
    }
    _transitions[std::type_index(typeid(*from))].emplace_back(to, std::move(condition));
}

void StateMachineOLD::AddAnyTransition(IState* state, std::function<bool()> condition) {
    _anyTransitions.emplace_back(state, std::move(condition));
}

const StateMachineOLD::Transition* StateMachineOLD::GetTransition() const {
    const auto holds = [](const Transition& t) { return t.Condition() && t.Condition()(); };
    for (const Transition& t : _anyTransitions) {
        if (holds(t)) {
            return &t;
        }
    }
    for (const Transition& t : *_currentTransitions) {
        if (holds(t)) {
            return &t;
        }
    }
    return nullptr;
}

} // namespace Drovak::Statemachine
