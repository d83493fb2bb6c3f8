/*
 * Stores any fitting callable in a fixed buffer and reaches it through a table of three functions
 * made for its type. m_ops points at that table and also marks whether the buffer holds a live
 * object; null means empty. Emplace and MoveFrom build into the buffer without destroying what is
 * there, so assignment calls Reset first.
 */
#pragma once

#include <cassert>
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace engine::tween {

// Bytes a callable may capture and still live inside a tween record. Starting a tween with
// such a lambda never touches the heap; a bigger capture does not compile (capture a
// pointer to the state instead).
inline constexpr std::size_t kCallbackCapacity = 48;

template <class Signature, std::size_t Capacity = kCallbackCapacity> class InplaceFunction;

// A move-only std::function without the heap: the callable is stored in place.
template <class R, class... Args, std::size_t Capacity> class InplaceFunction<R(Args...), Capacity> {
public:
    InplaceFunction() = default;
    InplaceFunction(std::nullptr_t) {}

    // Leaving out InplaceFunction itself keeps moves on the move constructor instead of wrapping
    // one function in another. The callable is tested as D& because that is how it is invoked.
    template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, Args...>)
        InplaceFunction(F&& f) {
        Emplace<D>(std::forward<F>(f));
    }

    InplaceFunction(InplaceFunction&& other) noexcept { MoveFrom(other); }
    InplaceFunction& operator=(InplaceFunction&& other) noexcept {
        // On a self-move, Reset would destroy the callable before it could be moved.
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InplaceFunction(const InplaceFunction&) = delete;
    InplaceFunction& operator=(const InplaceFunction&) = delete;

    template <class F, class D = std::decay_t<F>>
    requires(!std::is_same_v<D, InplaceFunction> && std::is_invocable_r_v<R, D&, Args...>) InplaceFunction&
    operator=(F&& f) {
        Reset();
        Emplace<D>(std::forward<F>(f));
        return *this;
    }
    InplaceFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }

    ~InplaceFunction() { Reset(); }

    void Reset() {
        if (m_ops) {
            m_ops->destroy(m_storage);
            m_ops = nullptr;
        }
    }
    explicit operator bool() const { return m_ops != nullptr; }

    // The callable runs inside m_storage, so this object must not be reset, reassigned or
    // destroyed until the call returns.
    R operator()(Args... args) {
        assert(m_ops && "calling an empty InplaceFunction");
        return m_ops->invoke(m_storage, std::forward<Args>(args)...);
    }

private:
    struct Ops {
        R (*invoke)(void*, Args&&...);
        void (*move)(void* dst, void* src) noexcept;
        void (*destroy)(void*) noexcept;
    };

    template <class D>
    static constexpr Ops kOps{
        [](void* s, Args&&... args) -> R { return (*static_cast<D*>(s))(std::forward<Args>(args)...); },
        [](void* dst, void* src) noexcept {
            ::new (dst) D(std::move(*static_cast<D*>(src)));
            // Moving also ends the source's life, so the owner of src must clear its m_ops without
            // calling destroy.
            static_cast<D*>(src)->~D();
        },
        [](void* s) noexcept { static_cast<D*>(s)->~D(); },
    };

    template <class D, class F> void Emplace(F&& f) {
        static_assert(sizeof(D) <= Capacity,
                      "callable captures too much for a tween callback; capture a pointer");
        static_assert(alignof(D) <= alignof(std::max_align_t), "over-aligned callable");
        // The move entry is noexcept, so a throwing move would end the program.
        static_assert(std::is_nothrow_move_constructible_v<D>, "callable must be nothrow movable");
        ::new (static_cast<void*>(m_storage)) D(std::forward<F>(f));
        // Set last: if the callable's constructor throws, the function is still empty.
        m_ops = &kOps<D>;
    }
    // Expects this object to be empty; an empty source leaves it so.
    void MoveFrom(InplaceFunction& other) noexcept {
        if (other.m_ops) {
            other.m_ops->move(m_storage, other.m_storage);
            m_ops = other.m_ops;
            other.m_ops = nullptr;
        }
    }

    alignas(std::max_align_t) unsigned char m_storage[Capacity];
    const Ops* m_ops = nullptr;
};

using Callback = InplaceFunction<void()>;

} // namespace engine::tween
