#pragma once

#include "engine/core/Object.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

// Ordered list of (listener object, member function) handlers with the payload Args.
//
// Raising holds a reference to the list as it was when the raise began, so handlers that
// subscribe or unsubscribe during a raise (themselves or others) only change later raises, and
// nested raises are safe. The list lives behind a shared_ptr: a raise only copies that pointer
// (no heap allocation); subscribe/unsubscribe edit it in place when no raise holds it and copy
// it otherwise.
//
// Listeners must unsubscribe before they are destroyed. As a safety net, a scene object or
// component whose memory is already gone is skipped instead of being called.
template <class... Args> class EventHandlerList {
public:
    // Appends (listener, method). The same pair twice is called twice per raise.
    template <class C, class M> void Subscribe(C* listener, M method) {
        static_assert(std::is_member_function_pointer_v<M>, "subscribe a member function");
        static_assert(std::is_invocable_v<M, C*, Args...>, "handler does not take this payload");
        Handler h;
        h.listener = static_cast<const void*>(listener);
        h.target = const_cast<void*>(static_cast<const void*>(listener));
        static_assert(sizeof(M) <= sizeof(h.method.bytes) && std::is_trivially_copyable_v<M>);
        std::memcpy(h.method.bytes, &method, sizeof(M));
        h.call = &Call<C, M>;
        h.same = &SameMethod<M>;
        if constexpr (std::is_base_of_v<engine::Object, C>) {
            h.life = static_cast<const engine::Object*>(listener)->id();
        }
        List& list = Writable();
        // Listeners that were destroyed without unsubscribing are dropped here.
        std::erase_if(list, [](const Handler& e) { return e.Gone(); });
        list.push_back(std::move(h));
    }

    // Removes the most recently added occurrence of (listener, method); nothing if absent.
    template <class C, class M> void Unsubscribe(C* listener, M method) {
        if (!m_list) {
            return;
        }
        Handler probe;
        probe.listener = static_cast<const void*>(listener);
        std::memcpy(probe.method.bytes, &method, sizeof(M));
        probe.same = &SameMethod<M>;
        const auto it =
            std::find_if(m_list->rbegin(), m_list->rend(), [&](const Handler& h) { return h.Equals(probe); });
        if (it == m_list->rend()) {
            return;
        }
        const auto index = static_cast<std::ptrdiff_t>(std::distance(it, m_list->rend()) - 1);
        auto& list = Writable();
        list.erase(list.begin() + index);
    }

    // Calls every handler of the list as it is now, in subscription order. A handler that
    // throws ends the raise and the exception reaches the raiser.
    void Invoke(Args... args) const {
        if (!m_list || m_list->empty()) {
            return;
        }
        const std::shared_ptr<const List> snapshot = m_list;
        for (const Handler& h : *snapshot) {
            if (h.Gone()) {
                continue;
            }
            h.call(h.target, h.method, args...);
        }
    }

    std::size_t Count() const { return m_list ? m_list->size() : 0; }
    bool Empty() const { return Count() == 0; }
    // True when (listener, method) is in the list at least once.
    template <class C, class M> bool Contains(C* listener, M method) const {
        if (!m_list) {
            return false;
        }
        Handler probe;
        probe.listener = static_cast<const void*>(listener);
        std::memcpy(probe.method.bytes, &method, sizeof(M));
        probe.same = &SameMethod<M>;
        return std::any_of(m_list->begin(), m_list->end(), [&](const Handler& h) { return h.Equals(probe); });
    }

private:
    struct MethodBytes {
        alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
    };
    struct Handler {
        const void* listener = nullptr;
        void* target = nullptr;
        MethodBytes method;
        void (*call)(void*, const MethodBytes&, Args...) = nullptr;
        // One function per member-pointer type: equal pointers here mean equal types.
        bool (*same)(const MethodBytes&, const MethodBytes&) = nullptr;
        // Named for scene objects and components: tells when the listener's memory is gone.
        engine::ObjectId life;

        bool Gone() const { return life.named() && !life.Exists(); }
        bool Equals(const Handler& o) const {
            return listener == o.listener && same == o.same && same(method, o.method);
        }
    };
    using List = std::vector<Handler>;

    template <class C, class M> static void Call(void* target, const MethodBytes& bytes, Args... args) {
        M method;
        std::memcpy(&method, bytes.bytes, sizeof(M));
        (static_cast<C*>(target)->*method)(args...);
    }
    template <class M> static bool SameMethod(const MethodBytes& a, const MethodBytes& b) {
        M ma;
        M mb;
        std::memcpy(&ma, a.bytes, sizeof(M));
        std::memcpy(&mb, b.bytes, sizeof(M));
        return ma == mb;
    }

    // The list to edit: in place when no raise holds it, else a copy that later raises see.
    List& Writable() {
        if (!m_list) {
            m_list = std::make_shared<List>();
        } else if (m_list.use_count() > 1) {
            m_list = std::make_shared<List>(*m_list);
        }
        return *m_list;
    }

    std::shared_ptr<List> m_list;
};
