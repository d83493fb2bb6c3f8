#pragma once

// Resumable routines: C++20 coroutines that a component starts and the scene resumes once
// per frame. They wait for the next frame, for an amount of scaled (or real) time, or for
// a condition, and are stopped when their component is disabled or destroyed. A wait begun
// during a frame is first checked in the next frame's routine stage.
#include "engine/core/Coroutine.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

struct NextFrame {};
struct WaitForSeconds {
    float seconds;
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

namespace detail {
// A routine's frame comes from the storage of the current scene's scheduler (the heap when
// no scene is current) and goes back where it came from, so that short-lived routines started
// during play do not touch the heap.
void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* p, std::size_t size) noexcept;

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until, While };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    float seconds = 0.f;   // as requested, turned into a deadline by the scheduler
    double deadline = 0.0; // absolute, on the clock the kind names
    long firstFrame = 0;   // a wait begun during a frame is not over before the next one
    bool deadlineSet = false;
    std::function<bool()> condition;
};
} // namespace detail

class Routine {
public:
    struct promise_type {
        detail::RoutineWait wait;

        Routine get_return_object() {
            return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
        }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        coro::suspend_always await_transform(NextFrame) { return Set(detail::WaitKind::NextFrame, 0.f); }
        coro::suspend_always await_transform(WaitForSeconds w) {
            return Set(detail::WaitKind::Seconds, w.seconds);
        }
        coro::suspend_always await_transform(WaitForSecondsRealtime w) {
            return Set(detail::WaitKind::RealSeconds, w.seconds);
        }
        coro::suspend_always await_transform(WaitUntil w) {
            wait.condition = std::move(w.condition);
            return Set(detail::WaitKind::Until, 0.f);
        }
        coro::suspend_always await_transform(WaitWhile w) {
            wait.condition = std::move(w.condition);
            return Set(detail::WaitKind::While, 0.f);
        }

        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* p, std::size_t size) noexcept { detail::FreeRoutineFrame(p, size); }

    private:
        coro::suspend_always Set(detail::WaitKind k, float s) {
            wait.kind = k;
            wait.seconds = s;
            wait.deadlineSet = false;
            return {};
        }
    };

    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : m_handle(h) {}
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    Handle Release() { return std::exchange(m_handle, {}); }
    explicit operator bool() const { return bool(m_handle); }

private:
    void Reset() {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }
    Handle m_handle;
};

// Identifies a started routine so that it can be stopped; 0 is "none".
using RoutineId = unsigned long;

} // namespace engine
