#pragma once

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <typeinfo>
#include <vector>

// A multicast list of no-argument callbacks that the ads network fires from its own thread
// while the frame thread may be subscribing. Listeners subscribe a (listener, member
// function) pair and unsubscribe by naming the same pair. Firing calls the list as it was
// when the firing began, outside the lock, so a callback may subscribe, unsubscribe or fire
// another list. Firing an empty list does nothing.
class AdCallbackList {
public:
    template <class C> void Subscribe(C* listener, void (C::*method)()) {
        Entry e = Key(listener, method);
        e.call = [](void* target, const MethodBytes& bytes) {
            void (C::*m)();
            std::memcpy(&m, bytes.bytes, sizeof m);
            (static_cast<C*>(target)->*m)();
        };
        e.target = listener;
        std::lock_guard lock(m_mutex);
        auto next = std::make_shared<List>(m_list ? *m_list : List{});
        next->push_back(e);
        m_list = std::move(next);
    }

    // Removes the most recently added occurrence of the pair; nothing if absent.
    template <class C> void Unsubscribe(C* listener, void (C::*method)()) {
        const Entry probe = Key(listener, method);
        std::lock_guard lock(m_mutex);
        if (!m_list)
            return;
        const auto it =
            std::find_if(m_list->rbegin(), m_list->rend(), [&](const Entry& e) { return e.Same(probe); });
        if (it == m_list->rend())
            return;
        auto next = std::make_shared<List>(*m_list);
        next->erase(next->begin() + (std::distance(it, m_list->rend()) - 1));
        m_list = std::move(next);
    }

    void Invoke() const {
        std::shared_ptr<const List> snapshot;
        {
            std::lock_guard lock(m_mutex);
            snapshot = m_list;
        }
        if (snapshot)
            for (const Entry& e : *snapshot)
                e.call(e.target, e.method);
    }

    std::size_t Count() const {
        std::lock_guard lock(m_mutex);
        return m_list ? m_list->size() : 0;
    }

private:
    struct MethodBytes {
        alignas(void*) unsigned char bytes[2 * sizeof(void*)] = {};
    };
    struct Entry {
        const void* listener = nullptr;
        const std::type_info* type = nullptr;
        MethodBytes method;
        void* target = nullptr;
        void (*call)(void*, const MethodBytes&) = nullptr;

        bool Same(const Entry& o) const {
            return listener == o.listener && *type == *o.type &&
                   std::memcmp(method.bytes, o.method.bytes, sizeof method.bytes) == 0;
        }
    };
    using List = std::vector<Entry>;

    template <class C> static Entry Key(C* listener, void (C::*method)()) {
        static_assert(sizeof(method) <= sizeof(MethodBytes::bytes));
        Entry e;
        e.listener = listener;
        e.type = &typeid(C);
        std::memcpy(e.method.bytes, &method, sizeof method);
        return e;
    }

    mutable std::mutex m_mutex;
    std::shared_ptr<const List> m_list;
};
