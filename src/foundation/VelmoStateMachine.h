#pragma once

#include <functional>
#include <vector>

namespace Velmo::StateMachine {

class IState {
public:
    virtual ~IState() = default;
    virtual void Tick() = 0;
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
};

// A guarded edge from one state instance to another. States are not owned.
class StateTransition {
public:
    StateTransition(IState* from, IState* to, std::function<bool()> condition)
        : m_condition(std::move(condition)), m_from(from), m_to(to) {}

    const std::function<bool()>& Condition() const { return m_condition; }
    IState* From() const { return m_from; }
    IState* To() const { return m_to; }

private:
    std::function<bool()> m_condition;
    IState* m_from;
    IState* m_to;
};

// Transitions fixed at construction. Any-state transitions win over the others; within a list
// the earlier entry wins. A transition without a condition never fires.
class StateMachine {
public:
    // Makes `defaultState` current and enters it.
    StateMachine(IState* defaultState, std::vector<StateTransition> normalTransitions,
                 std::vector<StateTransition> anyTransitions);

    // Takes the first transition that applies, then ticks the (possibly new) current state.
    void Tick();
    // Nothing happens for the current state (no exit, no enter) or for null.
    void SetState(IState* state);
    // Conditions of normal transitions from other states are still called on the way.
    const StateTransition* GetTransition() const;

    IState* CurrentState() const { return _currentState; }

private:
    IState* _currentState = nullptr;
    std::vector<StateTransition> _normalTransitions;
    std::vector<StateTransition> _anyTransitions;
};

} // namespace Velmo::StateMachine
