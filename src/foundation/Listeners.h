#pragma once

// A component's channel listeners, declared once: a list of {channel field, handler} pairs
// that one call subscribes and another unsubscribes, so the two lists cannot drift apart.
//
//     constexpr auto kListeners = Listen(&Flag::InitializeStateChannel, &Flag::Initialize);
//     void Flag::OnEnable() { SubscribeAll(this, kListeners); }
//     void Flag::OnDisable() { UnsubscribeAll(this, kListeners); }
//
// Each component still chooses its own hooks (enable/disable, or creation/destruction), so
// when it listens stays its own decision. A pair whose channel field is empty is skipped.
// Pairs subscribe in list order, which is the order their handlers run in among the
// channel's other listeners.
#include <tuple>

template <class Owner, class Channel, class Handler> struct ChannelListener {
    Channel* Owner::*channel;
    Handler handler;
};

namespace listeners_detail {
constexpr std::tuple<> Pairs() {
    return {};
}
template <class Owner, class Channel, class Handler, class... Rest>
constexpr auto Pairs(Channel* Owner::*channel, Handler handler, Rest... rest) {
    return std::tuple_cat(std::tuple{ChannelListener<Owner, Channel, Handler>{channel, handler}},
                          Pairs(rest...));
}
} // namespace listeners_detail

// Listen(&C::FieldA, &C::HandlerA, &C::FieldB, &C::HandlerB, ...).
template <class... Args> constexpr auto Listen(Args... fieldsAndHandlers) {
    static_assert(sizeof...(Args) > 0 && sizeof...(Args) % 2 == 0,
                  "Listen takes {channel field, handler} pairs");
    return listeners_detail::Pairs(fieldsAndHandlers...);
}

template <class C, class... Pairs> void SubscribeAll(C* self, const std::tuple<Pairs...>& pairs) {
    std::apply(
        [self](const auto&... pair) {
            ((self->*pair.channel ? (self->*pair.channel)->Subscribe(self, pair.handler) : void()), ...);
        },
        pairs);
}

template <class C, class... Pairs> void UnsubscribeAll(C* self, const std::tuple<Pairs...>& pairs) {
    std::apply(
        [self](const auto&... pair) {
            ((self->*pair.channel ? (self->*pair.channel)->Unsubscribe(self, pair.handler) : void()), ...);
        },
        pairs);
}
