/*
 * Drives the event channels through subscribe, raise and unsubscribe, and checks who is called, in
 * what order and with which payload. The usual pattern is a few listeners that append a line to
 * one shared journal; comparing the whole journal checks order, number and arguments of the calls
 * at once. Meddler, Relay and Thrower act on a channel or throw from inside a handler, to fix what
 * a raise does when its list changes, when raises nest and when a handler fails. Their channel
 * pointers have to be set before the raise. Later tests cover the stored bool state, an overridden
 * raise, the payload types and a listener destroyed while still subscribed.
 */
#include "foundation/EventChannels.h"

#include "engine/core/Scene.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

// A listener that writes "<tag>.<handler>" for each call.
class Listener {
public:
    // Keeps only the journal's address, so the journal must outlive the listener; the tests
    // declare it first for that reason. The tag tells apart listeners that share one journal.
    Listener(Journal& journal, std::string tag) : m_journal(&journal), m_tag(std::move(tag)) {}

    void OnVoid() { Log("void"); }
    void OnOther() { Log("other"); }
    void OnBool(bool value) { Log(value ? "true" : "false"); }
    // A pointer to a const method has a different type from one to a plain method, so Subscribe
    // has to accept both.
    void OnCount() const { Log("const"); }

protected:
    // Protected so that the derived listeners can log under their own tag. It can be const because
    // it changes the journal behind the pointer, not the listener.
    void Log(const std::string& what) const { m_journal->push_back(m_tag + "." + what); }

private:
    Journal* m_journal;
    std::string m_tag;
};

TEST(EventChannel, HandlersRunInSubscriptionOrderWithThePayload) {
    Journal j;
    Listener a(j, "a");
    Listener b(j, "b");
    BoolEventChannelSO ch;
    // b goes in before a, against the order of declaration and of the tags, so only subscription
    // order explains the expected journal.
    ch.Subscribe(&b, &Listener::OnBool);
    ch.Subscribe(&a, &Listener::OnBool);
    ch.RaiseEvent(true);
    ch.RaiseEvent(false);
    EXPECT_EQ(j, (Journal{"b.true", "a.true", "b.false", "a.false"}));
}

TEST(EventChannel, RaiseWithoutHandlersDoesNothing) {
    VoidEventChannelSO ch;
    ch.RaiseEvent();
    EXPECT_EQ(ch.ListenerCount(), 0u);
}

TEST(EventChannel, DuplicateRunsTwiceAndOneUnsubscribeLeavesOne) {
    Journal j;
    Listener a(j, "a");
    VoidEventChannelSO ch;
    ch.Subscribe(&a, &Listener::OnVoid);
    ch.Subscribe(&a, &Listener::OnVoid);
    ch.RaiseEvent();
    EXPECT_EQ(j, (Journal{"a.void", "a.void"}));
    j.clear();
    // Takes off one of the two equal entries, so the next raise logs one line, not two and not
    // none.
    ch.Unsubscribe(&a, &Listener::OnVoid);
    ch.RaiseEvent();
    EXPECT_EQ(j, (Journal{"a.void"}));
}

TEST(EventChannel, UnsubscribeRemovesTheMostRecentEqualHandler) {
    Journal j;
    Listener a(j, "a");
    Listener b(j, "b");
    VoidEventChannelSO ch;
    ch.Subscribe(&a, &Listener::OnVoid);
    ch.Subscribe(&b, &Listener::OnVoid);
    ch.Subscribe(&a, &Listener::OnVoid);
    // The list is a, b, a at this point. Dropping the last entry leaves a, b.
    ch.Unsubscribe(&a, &Listener::OnVoid);
    ch.RaiseEvent();
    // Removing the first occurrence instead would give b, a.
    EXPECT_EQ(j, (Journal{"a.void", "b.void"}));
}

TEST(EventChannel, HandlersAreEqualOnlyWhenListenerAndMethodMatch) {
    Journal j;
    Listener a(j, "a");
    Listener b(j, "b");
    VoidEventChannelSO ch;
    ch.Subscribe(&a, &Listener::OnVoid);
    ch.Subscribe(&a, &Listener::OnOther);
    ch.Subscribe(&a, &Listener::OnCount);
    // Same method on another object, another method on the same object, never subscribed.
    ch.Unsubscribe(&b, &Listener::OnVoid);
    // Neither pair is in the list, and asking to remove it is no error: the three entries stay.
    ch.Unsubscribe(&b, &Listener::OnOther);
    ch.RaiseEvent();
    EXPECT_EQ(j, (Journal{"a.void", "a.other", "a.const"}));
    EXPECT_EQ(ch.ListenerCount(), 3u);

    j.clear();
    // Taking out the middle entry must leave the other two in their old order.
    ch.Unsubscribe(&a, &Listener::OnOther);
    ch.RaiseEvent();
    EXPECT_EQ(j, (Journal{"a.void", "a.const"}));
}

// Subscribes and unsubscribes from inside its handler.
class Meddler : public Listener {
public:
    using Listener::Listener;
    // The handlers use these pointers unchecked, so a test must set the ones its handler needs
    // before it raises. LeaveDuringRaise needs only the channel.
    VoidEventChannelSO* channel = nullptr;
    Listener* victim = nullptr;
    Listener* newcomer = nullptr;

    void LeaveDuringRaise() {
        Log("leave");
        // Removes the very entry that the channel is calling at this moment.
        channel->Unsubscribe(this, &Meddler::LeaveDuringRaise);
    }
    // Changes the list in three ways within one call. Starting from m, victim it becomes m, then
    // m, newcomer, then newcomer alone. The log line comes first, so the journal shows when the
    // changes were made.
    void RemoveVictimAndAddNewcomer() {
        Log("meddle");
        channel->Unsubscribe(victim, &Listener::OnVoid);
        channel->Subscribe(newcomer, &Listener::OnVoid);
        channel->Unsubscribe(this, &Meddler::RemoveVictimAndAddNewcomer);
    }
};

TEST(EventChannel, HandlerThatUnsubscribesItselfStillLetsTheOthersRun) {
    Journal j;
    Listener a(j, "a");
    Listener b(j, "b");
    Meddler m(j, "m");
    VoidEventChannelSO ch;
    m.channel = &ch;
    ch.Subscribe(&a, &Listener::OnVoid);
    // m stands between a and b. If its removal shifted the list under the running raise, b would
    // be passed over.
    ch.Subscribe(&m, &Meddler::LeaveDuringRaise);
    ch.Subscribe(&b, &Listener::OnVoid);
    ch.RaiseEvent();
    EXPECT_EQ(j, (Journal{"a.void", "m.leave", "b.void"}));
    j.clear();
    ch.RaiseEvent();
    EXPECT_EQ(j, (Journal{"a.void", "b.void"}));
}

TEST(EventChannel, ChangesDuringARaiseApplyFromTheNextRaise) {
    Journal j;
    Listener victim(j, "victim");
    Listener newcomer(j, "new");
    Meddler m(j, "m");
    VoidEventChannelSO ch;
    m.channel = &ch;
    m.victim = &victim;
    m.newcomer = &newcomer;
    ch.Subscribe(&m, &Meddler::RemoveVictimAndAddNewcomer);
    // The victim comes after m, so it is already unsubscribed when its turn comes. It is still
    // called in this raise, which means that a listener can get one more call after its removal.
    ch.Subscribe(&victim, &Listener::OnVoid);
    ch.RaiseEvent();
    // The raise under way keeps the list it started with.
    EXPECT_EQ(j, (Journal{"m.meddle", "victim.void"}));
    j.clear();
    ch.RaiseEvent();
    // m and the victim are gone, and the newcomer gets its first call here.
    EXPECT_EQ(j, (Journal{"new.void"}));
}

// Raises a second channel from its handler.
class Relay : public Listener {
public:
    using Listener::Listener;
    // Used by Forward only; Echo uses self instead. Each must be set before the matching handler
    // runs.
    VoidEventChannelSO* next = nullptr;
    BoolEventChannelSO* self = nullptr;
    int depth = 0;

    // The two log lines enclose the inner raise, so whatever the inner listeners write must land
    // between them.
    void Forward() {
        Log("forward");
        next->RaiseEvent();
        Log("back");
    }
    void Echo(bool value) {
        Log(value ? "echo-true" : "echo-false");
        // Ends the recursion after one level: true raises false, and false raises nothing. Without
        // this test the handler would call itself until the stack ran out.
        if (value) {
            self->RaiseEvent(false);
        }
    }
};

TEST(EventChannel, NestedRaiseCompletesBeforeTheOuterRaiseGoesOn) {
    Journal j;
    Relay relay(j, "relay");
    Listener a(j, "a");
    Listener b(j, "b");
    VoidEventChannelSO outer;
    VoidEventChannelSO inner;
    relay.next = &inner;
    outer.Subscribe(&relay, &Relay::Forward);
    // a waits behind the relay in the outer list, so its line comes last only if the inner raise
    // has finished first.
    outer.Subscribe(&a, &Listener::OnVoid);
    inner.Subscribe(&b, &Listener::OnVoid);
    outer.RaiseEvent();
    EXPECT_EQ(j, (Journal{"relay.forward", "b.void", "relay.back", "a.void"}));
}

TEST(EventChannel, HandlerMayRaiseItsOwnChannel) {
    Journal j;
    Relay relay(j, "r");
    Listener a(j, "a");
    BoolEventChannelSO ch;
    relay.self = &ch;
    ch.Subscribe(&relay, &Relay::Echo);
    ch.Subscribe(&a, &Listener::OnBool);
    ch.RaiseEvent(true);
    // The nested raise of false runs through the whole list before the outer one reaches a. So a
    // hears false first and true last: the last value a later listener hears can be the older one.
    EXPECT_EQ(j, (Journal{"r.echo-true", "r.echo-false", "a.false", "a.true"}));
}

// Logs before it throws, so the journal proves that the handler was reached.
class Thrower : public Listener {
public:
    using Listener::Listener;
    void Fail() {
        Log("fail");
        throw std::runtime_error("handler failed");
    }
};

TEST(EventChannel, FailingHandlerStopsTheRaiseAndReachesTheRaiser) {
    Journal j;
    Listener a(j, "a");
    Thrower t(j, "t");
    Listener b(j, "b");
    VoidEventChannelSO ch;
    ch.Subscribe(&a, &Listener::OnVoid);
    ch.Subscribe(&t, &Thrower::Fail);
    ch.Subscribe(&b, &Listener::OnVoid);
    // The exception leaves through RaiseEvent, and b, which stands after t in the list, is not
    // called.
    EXPECT_THROW(ch.RaiseEvent(), std::runtime_error);
    EXPECT_EQ(j, (Journal{"a.void", "t.fail"}));
    // The list survives the failure.
    ch.Unsubscribe(&t, &Thrower::Fail);
    j.clear();
    ch.RaiseEvent();
    EXPECT_EQ(j, (Journal{"a.void", "b.void"}));
}

TEST(BoolStateEventChannel, CurrentValueFollowsRaisesEvenWithoutListeners) {
    BoolStateEventChannelSO ch;
    EXPECT_FALSE(ch.CurrentValue);
    ch.RaiseEvent(true);
    EXPECT_TRUE(ch.CurrentValue);

    BoolStateEventChannelSO stored;
    // Starts from true so that the raise of false has something to overwrite. From the default
    // false, the check below would hold even if nothing were stored.
    stored.CurrentValue = true; // as set in the asset
    stored.RaiseEvent(false);
    EXPECT_FALSE(stored.CurrentValue);
}

// Reads CurrentValue from inside its handler.
struct StateReader {
    BoolStateEventChannelSO* channel = nullptr;
    std::vector<bool> seen;
    // Ignores the argument and reads the channel, so the list holds what was stored at the time of
    // the call.
    void OnState(bool) { seen.push_back(channel->CurrentValue); }
};

TEST(BoolStateEventChannel, ListenersSeeTheNewValueAlreadyStored) {
    BoolStateEventChannelSO ch;
    // The braces fill the members in order: the channel's address, then an empty list.
    StateReader reader{&ch, {}};
    ch.Subscribe(&reader, &StateReader::OnState);
    ch.RaiseEvent(true);
    ch.RaiseEvent(false);
    // If the value were stored after the calls, the list would be false, true: the first call
    // would still see the initial false, and the second the true from the raise before.
    EXPECT_EQ(reader.seen, (std::vector<bool>{true, false}));
}

// A designer's variant of the overridable raises.
class CountingTeamChannel : public TeamEventChannelSO {
public:
    int raises = 0;
    // Counts, then hands on to the base version, which calls the listeners. Leaving out that call
    // would silence the channel while the count still rose.
    void RaiseEvent(Team team) override {
        ++raises;
        TeamEventChannelSO::RaiseEvent(team);
    }
};

struct TeamListener {
    std::vector<Team> seen;
    void OnTeam(Team team) { seen.push_back(team); }
};

TEST(EventChannel, OverriddenRaiseIsCalledThroughTheBase) {
    CountingTeamChannel counting;
    // The raises go through a base reference, so the count reaches 2 only if RaiseEvent is
    // virtual.
    TeamEventChannelSO& asBase = counting;
    TeamListener listener;
    asBase.Subscribe(&listener, &TeamListener::OnTeam);
    asBase.RaiseEvent(Team::Enemy);
    asBase.RaiseEvent(Team::Player);
    EXPECT_EQ(counting.raises, 2);
    EXPECT_EQ(listener.seen, (std::vector<Team>{Team::Enemy, Team::Player}));
}

// One listener for every payload shape of the family.
struct PayloadSink {
    std::vector<std::string> seen;
    // std::to_string writes floating-point values with six decimals, which is why 0.5 is expected
    // as 0.500000.
    void OnInt(int v) { seen.push_back("int " + std::to_string(v)); }
    void OnFloat(float v) { seen.push_back("float " + std::to_string(v)); }
    void OnDouble(double v) { seen.push_back("double " + std::to_string(v)); }
    // Null is a permitted payload here, so the pointer is tested and not followed.
    void OnTransform(engine::Transform* t) { seen.push_back(t ? "transform" : "transform null"); }
    // The sum needs the three parts to arrive: 1 + 2 + 3 gives 6.
    void OnVec(engine::Vec3 v) { seen.push_back("vec " + std::to_string(v.x + v.y + v.z)); }
    void OnLine(engine::Vec3 from, engine::Vec3 to) {
        // The difference depends on argument order: 4 - 1 gives 3, while swapped ends would give
        // -3.
        seen.push_back("line " + std::to_string(to.x - from.x));
    }
    void OnUnit(Unit* u) { seen.push_back(u ? "unit" : "unit null"); }
    void OnUnitID(const std::string& id) { seen.push_back("id " + id); }
    void OnTap(engine::Vec3 p, bool dim) {
        seen.push_back("tap " + std::to_string(p.y) + (dim ? " dim" : ""));
    }
};

// The nine channels share one sink and are raised one after the other, so a single comparison
// checks each payload and its place. A new channel needs a handler, a raise and an expected line
// at the same position.
TEST(EventChannel, EveryPayloadTypeReachesItsListeners) {
    PayloadSink sink;
    IntEventChannelSO ints;
    FloatEventChannelSO floats;
    DoubleEventChannelSO doubles;
    TransformEventChannelSO transforms;
    Vector3EventChannelSO vectors;
    V3V3EventChannelSO lines;
    UnitEventChannelSO units;
    AddUnitEventChannelSO ids;
    TapTapEventChannelSO taps;
    ints.Subscribe(&sink, &PayloadSink::OnInt);
    floats.Subscribe(&sink, &PayloadSink::OnFloat);
    doubles.Subscribe(&sink, &PayloadSink::OnDouble);
    transforms.Subscribe(&sink, &PayloadSink::OnTransform);
    vectors.Subscribe(&sink, &PayloadSink::OnVec);
    lines.Subscribe(&sink, &PayloadSink::OnLine);
    units.Subscribe(&sink, &PayloadSink::OnUnit);
    ids.Subscribe(&sink, &PayloadSink::OnUnitID);
    taps.Subscribe(&sink, &PayloadSink::OnTap);

    ints.RaiseEvent(-7);
    floats.RaiseEvent(0.5f);
    doubles.RaiseEvent(1e6);
    transforms.RaiseEvent(nullptr);
    vectors.RaiseEvent({1.f, 2.f, 3.f});
    lines.RaiseEvent({1.f, 0.f, 0.f}, {4.f, 0.f, 0.f});
    units.RaiseEvent(nullptr);
    ids.RaiseEvent("tank_3");
    taps.RaiseEvent({0.f, 2.f, 0.f}, true);
    EXPECT_EQ(sink.seen, (std::vector<std::string>{"int -7", "float 0.500000", "double 1000000.000000",
                                                   "transform null", "vec 6.000000", "line 3.000000",
                                                   "unit null", "id tank_3", "tap 2.000000 dim"}));
}

// Subscribes through a base-class method, as components sharing a base do.
class DerivedListener : public Listener {
public:
    using Listener::Listener;
};

TEST(EventChannel, BaseClassMethodsSubscribeAndUnsubscribeByTheSamePair) {
    Journal j;
    DerivedListener d(j, "d");
    VoidEventChannelSO ch;
    // The object is a DerivedListener but the method belongs to Listener, so the channel must
    // accept the two types together and find the same pair again on Unsubscribe.
    ch.Subscribe(&d, &Listener::OnVoid);
    ch.RaiseEvent();
    ch.Unsubscribe(&d, &Listener::OnVoid);
    ch.RaiseEvent();
    EXPECT_EQ(j, (Journal{"d.void"}));
    EXPECT_EQ(ch.ListenerCount(), 0u);
}

// Forgets to unsubscribe before it goes.
class CarelessComponent : public engine::Component {
public:
    // The counter lives outside the component, so it can still be read after the component is
    // destroyed.
    int* calls = nullptr;
    void OnVoid() { ++*calls; }
};

TEST(EventChannel, DestroyedComponentThatNeverUnsubscribedIsSkipped) {
    VoidEventChannelSO ch;
    int calls = 0;
    {
        // The scene ends with this block and takes the component with it, while the channel lives
        // on with the subscription still made.
        engine::Scene scene;
        auto& careless = scene.CreateObject("careless").AddComponent<CarelessComponent>();
        careless.calls = &calls;
        ch.Subscribe(&careless, &CarelessComponent::OnVoid);
        ch.RaiseEvent();
    }
    // Its memory is gone: calling it would be a use after free.
    ch.RaiseEvent();
    // The one call is from the raise inside the block.
    EXPECT_EQ(calls, 1);

    Journal j;
    Listener a(j, "a");
    ch.Subscribe(&a, &Listener::OnVoid);
    // Only a is counted; the destroyed component's entry no longer is.
    EXPECT_EQ(ch.ListenerCount(), 1u);
}

} // namespace
