// Listener lists: subscribe-all and unsubscribe-all over one {channel field, handler} list.
#include "foundation/Listeners.h"

#include "foundation/EventChannels.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The channel fields start as null, which the list functions take to mean that the pair is to be
// skipped. The handlers write through log unchecked, so it must be set before a raise.
struct Listener {
    VoidEventChannelSO* InitializeStateChannel = nullptr;
    BoolEventChannelSO* FightStateChannel = nullptr;
    VoidEventChannelSO* OtherChannel = nullptr;
    std::vector<std::string>* log = nullptr;

    void Initialize() { log->push_back("init"); }
    void FightState(bool on) { log->push_back(on ? "fight" : "peace"); }
    void Other() { log->push_back("other"); }
};

// Alternates channel field and handler. It names members only, not an object, so one constant list
// serves any Listener passed along with it.
constexpr auto kPairs =
    Listen(&Listener::FightStateChannel, &Listener::FightState, &Listener::InitializeStateChannel,
           &Listener::Initialize, &Listener::OtherChannel, &Listener::Other);

TEST(Listeners, SubscribeAllAddsEveryPairWithAChannelAndUnsubscribeAllTakesExactlyThoseBack) {
    std::vector<std::string> log;
    VoidEventChannelSO init;
    BoolEventChannelSO fight;
    Listener a{&init, &fight, nullptr, &log}; // no third channel: that pair is skipped
    Listener b{&init, nullptr, nullptr, &log};
    // b joins by hand, so its entry must survive when a's pairs are taken back.
    init.Subscribe(&b, &Listener::Initialize);

    SubscribeAll(&a, kPairs);
    EXPECT_EQ(init.ListenerCount(), 2u);
    EXPECT_EQ(fight.ListenerCount(), 1u);
    init.RaiseEvent();
    fight.RaiseEvent(true);
    // Handlers run in subscription order: b was there first.
    EXPECT_EQ(log, (std::vector<std::string>{"init", "init", "fight"}));

    UnsubscribeAll(&a, kPairs);
    EXPECT_EQ(init.ListenerCount(), 1u);
    // A count of 1 does not tell whose entry is left; this shows that it is b's.
    EXPECT_TRUE(init.OnEventRaised.Contains(&b, &Listener::Initialize));
    EXPECT_EQ(fight.ListenerCount(), 0u);
    // A second unsubscribe-all finds nothing of a's left and leaves b alone.
    UnsubscribeAll(&a, kPairs);
    EXPECT_EQ(init.ListenerCount(), 1u);
}

TEST(Listeners, PairsSubscribeInListOrder) {
    std::vector<std::string> log;
    VoidEventChannelSO shared;
    // Both fields point to one channel, so the order of the calls reveals the order in which the
    // pairs were subscribed.
    struct Two {
        VoidEventChannelSO* First = nullptr;
        VoidEventChannelSO* Second = nullptr;
        std::vector<std::string>* log = nullptr;
        void A() { log->push_back("a"); }
        void B() { log->push_back("b"); }
    } two{&shared, &shared, &log};
    // Names Second before First, against the order of the fields, so b before a can come only from
    // the list.
    SubscribeAll(&two, Listen(&Two::Second, &Two::B, &Two::First, &Two::A));
    shared.RaiseEvent();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
}

} // namespace
