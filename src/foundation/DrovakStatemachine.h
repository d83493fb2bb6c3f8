#pragma once

#include <functional>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Drovak::Statemachine {

class IState {
public:
    virtual ~IState() = default;
    virtual void Tick() = 0;
    virtual void OnEnter() = 0;
    virtual void OnExit() = 0;
};

// Transitions added at run time and looked up by the class of the current state, so two
// state objects of one class share one list. Any-state transitions win over the others;
// within a list the earlier entry wins. A transition without a condition never fires.
class StateMachineOLD {
    class Transition {
    public:
        Transition(IState* to, std::function<bool()> condition)
            : m_condition(std::move(condition)), m_to(to) {}
        const std::function<bool()>& Condition() const { return m_condition; }
        IState* To() const { return m_to; }

    private:
        std::function<bool()> m_condition;
        IState* m_to;
    };

public:
    StateMachineOLD() = default;

    // Takes the first transition that applies, then ticks the current state, if any.
    void Tick();
    // Nothing happens for the current state (no exit, no enter) or for null.
    void SetState(IState* state);
    void AddTransition(IState* from, IState* to, std::function<bool()> condition);
    void AddAnyTransition(IState* state, std::function<bool()> condition);
    const Transition* GetTransition() const;

    IState* CurrentState() const { return _currentState; }

private:
    static inline const std::vector<Transition> EmptyTransitions;

    IState* _currentState = nullptr;
    // Node-based: the current list stays valid while other lists are added.
    std::unordered_map<std::type_index, std::vector<Transition>> _transitions;
    const std::vector<Transition>* _currentTransitions = &EmptyTransitions;
    std::vector<Transition> _anyTransitions;
};

} // namespace Drovak::Statemachine
