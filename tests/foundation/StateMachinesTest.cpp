/*
 * Runs two state machines with states that log their calls, and compares the journals. The Velmo
 * machine gets its default state and both transition lists in the constructor; the Drovak one
 * starts without a state and is filled by calls. In both, Tick first looks for a transition, with
 * the any-transitions ahead of the normal ones, then exits the old state, enters the new one and
 * ticks whichever is current. The machines are given the addresses of states that the test owns,
 * so the states are declared first.
 */
#include "foundation/DrovakStatemachine.h"
#include "foundation/VelmoStateMachine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// Serves both machines, since their state interfaces have the same three methods. The override
// marks stop the build if one of the interfaces changes.
template <class Interface> class LoggedState : public Interface {
public:
    LoggedState(Journal& journal, std::string name) : m_journal(&journal), m_name(std::move(name)) {}
    void Tick() override { m_journal->push_back(m_name + ".tick"); }
    void OnEnter() override { m_journal->push_back(m_name + ".enter"); }
    void OnExit() override { m_journal->push_back(m_name + ".exit"); }

private:
    Journal* m_journal;
    std::string m_name;
};

namespace V = Velmo::StateMachine;
using VState = LoggedState<V::IState>;

auto Always() {
    return [] { return true; };
}
auto Never() {
    return [] { return false; };
}

TEST(VelmoStateMachine, EntersTheDefaultStateAndTicksIt) {
    Journal j;
    VState a(j, "a");
    V::StateMachine sm(&a, {}, {});
    sm.Tick();
    EXPECT_EQ(j, (Journal{"a.enter", "a.tick"}));
}

TEST(VelmoStateMachine, TakenTransitionIsFollowedByTheNewStatesTick) {
    Journal j;
    VState a(j, "a");
    VState b(j, "b");
    V::StateMachine sm(&a, {V::StateTransition(&a, &b, Always())}, {});
    sm.Tick();
    // The whole change happens in one Tick: a is left without a tick of its own, and b is ticked
    // at once.
    EXPECT_EQ(j, (Journal{"a.enter", "a.exit", "b.enter", "b.tick"}));
    EXPECT_EQ(sm.CurrentState(), &b);
}

TEST(VelmoStateMachine, FirstAnyTransitionWinsOverLaterAnyAndAllNormal) {
    Journal j;
    VState a(j, "a");
    VState b(j, "b");
    VState c(j, "c");
    VState d(j, "d");
    // The first any-transition does not hold, the second does and leads to c. The third and the
    // normal one to d hold as well but come too late.
    V::StateMachine sm(&a, {V::StateTransition(&a, &d, Always())},
                       {V::StateTransition(nullptr, &b, Never()), V::StateTransition(nullptr, &c, Always()),
                        V::StateTransition(nullptr, &b, Always())});
    ASSERT_NE(sm.GetTransition(), nullptr);
    EXPECT_EQ(sm.GetTransition()->To(), &c);
}

TEST(VelmoStateMachine, NormalTransitionsApplyOnlyFromTheirStateButAllConditionsRun) {
    Journal j;
    VState a(j, "a");
    VState b(j, "b");
    VState c(j, "c");
    int evaluated = 0;
    // Captured by reference, so the four transitions below add to one counter.
    const auto counted = [&] {
        ++evaluated;
        return true;
    };
    V::StateMachine sm(&a,
                       {V::StateTransition(nullptr, &b, counted), V::StateTransition(&b, &c, counted),
                        V::StateTransition(&a, &c, counted), V::StateTransition(&a, &b, counted)},
                       {});
    // GetTransition picks a transition without taking it, so it can be asked twice with the same
    // result.
    ASSERT_NE(sm.GetTransition(), nullptr);
    EXPECT_EQ(sm.GetTransition()->To(), &c);
    // Empty From and another state's transition were still asked, each time.
    EXPECT_EQ(evaluated, 6);
}

TEST(VelmoStateMachine, TransitionWithEmptyFromNeverFires) {
    Journal j;
    VState a(j, "a");
    VState b(j, "b");
    int evaluated = 0;
    V::StateMachine sm(&a,
                       {V::StateTransition(nullptr, &b,
                                           [&] {
                                               ++evaluated;
                                               return true;
                                           })},
                       {});
    sm.Tick();
    sm.Tick();
    EXPECT_EQ(sm.CurrentState(), &a);
    // One question per Tick, though the transition cannot be taken. A condition with side effects
    // would run all the same.
    EXPECT_EQ(evaluated, 2);
}

TEST(VelmoStateMachine, SetStateToTheCurrentStateDoesNothing) {
    Journal j;
    VState a(j, "a");
    V::StateMachine sm(&a, {}, {});
    sm.SetState(&a);
    // The one enter is from the constructor, as no Tick has run.
    EXPECT_EQ(j, (Journal{"a.enter"}));
}

TEST(VelmoStateMachine, AnyTransitionToTheCurrentStateHoldsItThere) {
    Journal j;
    VState a(j, "a");
    VState b(j, "b");
    // The any-transition is chosen first, and moving to the current state does nothing, so there
    // is no exit or enter. As long as it holds, the normal transition to b gets no turn.
    V::StateMachine sm(&a, {V::StateTransition(&a, &b, Always())},
                       {V::StateTransition(nullptr, &a, Always())});
    sm.Tick();
    sm.Tick();
    EXPECT_EQ(j, (Journal{"a.enter", "a.tick", "a.tick"}));
}

TEST(VelmoStateMachine, TransitionWithoutConditionNeverFires) {
    Journal j;
    VState a(j, "a");
    VState b(j, "b");
    // A null condition counts as not met instead of being called, in the normal list and in the
    // any list alike.
    V::StateMachine sm(&a, {V::StateTransition(&a, &b, nullptr)}, {V::StateTransition(nullptr, &b, nullptr)});
    sm.Tick();
    EXPECT_EQ(sm.CurrentState(), &a);
}

namespace D = Drovak::Statemachine;
using DState = LoggedState<D::IState>;
// These classes add nothing to DState but a type of their own. The Drovak machine files
// transitions under the class of the state, so states of one shared class would share their
// transitions.
class Walk : public DState {
public:
    using DState::DState;
};
class Sprint : public DState {
public:
    using DState::DState;
};
class Rest : public DState {
public:
    using DState::DState;
};

TEST(DrovakStatemachine, WithoutAStateTicksNothingUntilAnAnyTransitionSetsOne) {
    Journal j;
    Walk walk(j, "walk");
    bool go = false;
    D::StateMachineOLD sm;
    // Reads go by reference, so the test can switch the transition on between two ticks.
    sm.AddAnyTransition(&walk, [&] { return go; });
    sm.Tick();
    EXPECT_TRUE(j.empty());
    EXPECT_EQ(sm.CurrentState(), nullptr);
    go = true;
    sm.Tick();
    EXPECT_EQ(j, (Journal{"walk.enter", "walk.tick"}));
}

TEST(DrovakStatemachine, TransitionsAreSharedByStatesOfOneClass) {
    Journal j;
    Walk first(j, "walk1");
    Walk second(j, "walk2");
    Sprint run(j, "run");
    D::StateMachineOLD sm;
    sm.AddTransition(&first, &run, Always());
    // The transition was added with first, but the machine stands in second. It applies because
    // both are Walk, and first is never entered.
    sm.SetState(&second);
    sm.Tick();
    EXPECT_EQ(sm.CurrentState(), &run);
    EXPECT_EQ(j, (Journal{"walk2.enter", "walk2.exit", "run.enter", "run.tick"}));
}

TEST(DrovakStatemachine, FirstAddedWinsAndAnyBeatsTheCurrentList) {
    Journal j;
    Walk walk(j, "walk");
    Sprint run(j, "run");
    Rest rest(j, "rest");
    D::StateMachineOLD sm;
    sm.AddTransition(&walk, &run, Always());
    sm.AddTransition(&walk, &rest, Always());
    sm.SetState(&walk);
    ASSERT_NE(sm.GetTransition(), nullptr);
    EXPECT_EQ(sm.GetTransition()->To(), &run);

    sm.AddAnyTransition(&rest, Never());
    sm.AddAnyTransition(&rest, Always());
    sm.AddAnyTransition(&run, Always());
    // Among the any-transitions the first one that holds wins, here the second added. It also
    // beats the normal one to run, which was chosen before they were added.
    EXPECT_EQ(sm.GetTransition()->To(), &rest);
}

TEST(DrovakStatemachine, StateOfAClassWithoutTransitionsKeepsOnlyAnyTransitions) {
    Journal j;
    Walk walk(j, "walk");
    Sprint run(j, "run");
    Rest rest(j, "rest");
    bool tired = false;
    D::StateMachineOLD sm;
    sm.AddTransition(&walk, &run, Always());
    sm.AddAnyTransition(&rest, [&] { return tired; });
    // Sprint has no transitions of its own, and those filed under Walk must not be used for it.
    sm.SetState(&run);
    sm.Tick();
    EXPECT_EQ(sm.CurrentState(), &run);
    tired = true;
    sm.Tick();
    EXPECT_EQ(sm.CurrentState(), &rest);
}

TEST(DrovakStatemachine, SetStateToTheCurrentStateDoesNothing) {
    Journal j;
    Walk walk(j, "walk");
    D::StateMachineOLD sm;
    sm.SetState(&walk);
    // The second call neither exits nor enters, so the state is not restarted.
    sm.SetState(&walk);
    EXPECT_EQ(j, (Journal{"walk.enter"}));
}

TEST(DrovakStatemachine, TransitionsAddedLaterForTheCurrentClassApply) {
    Journal j;
    Walk walk(j, "walk");
    Sprint run(j, "run");
    D::StateMachineOLD sm;
    sm.AddTransition(&walk, &walk, Never()); // the list exists before the state is set
    sm.SetState(&walk);
    // Comes after SetState, so the machine must see the longer list and not one kept from the
    // moment the state was set.
    sm.AddTransition(&walk, &run, Always());
    sm.Tick();
    EXPECT_EQ(sm.CurrentState(), &run);
}

} // namespace
