#pragma once

#include "engine/tween/TweenRecord.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace engine::tween {

class TweenManager;
class Tween;

namespace detail {
// Null once the tween or sequence has finished, been killed or been dropped.
Record* Lookup(TweenManager* manager, std::uint32_t slot, std::uint32_t generation);
void Kill(TweenManager* manager, std::uint32_t slot, std::uint32_t generation, bool complete);
void AddTween(TweenManager* manager, std::uint32_t slot, std::uint32_t generation, Placement placement,
              float at, const Tween& tween);
void AddCallback(TweenManager* manager, std::uint32_t slot, std::uint32_t generation, Placement placement,
                 float at, Callback callback);
void AddInterval(TweenManager* manager, std::uint32_t slot, std::uint32_t generation, float seconds);
} // namespace detail

// What tweens and sequences share. A handle is a small value; it stays safe to use after
// its tween has ended, when every setter does nothing and IsActive() reads false.
template <class Self> class HandleBase {
public:
    // Playing, waiting for its delay, or part of a sequence that is.
    bool IsActive() const { return record() != nullptr; }

    Self& SetDelay(float seconds) {
        if (auto* r = record())
            r->delay = std::max(0.f, seconds);
        return self();
    }
    // loops counts plays (1 = once); kInfiniteLoops (-1) plays forever.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        if (auto* r = record()) {
            r->loops = loops < 0 ? kInfiniteLoops : std::max(loops, 1);
            r->loopType = type;
        }
        return self();
    }
    // Runs on real time instead of scaled game time (menus while the game is paused).
    Self& SetUnscaled(bool unscaled = true) {
        if (auto* r = record())
            r->unscaled = unscaled;
        return self();
    }
    // The key that TweenManager::Kill(key) finds it by.
    Self& SetTarget(const void* key) {
        if (auto* r = record())
            r->key = key;
        return self();
    }
    // Key and link in one: found by the object, dropped when it dies.
    Self& SetTarget(const Object& target) {
        SetTarget(static_cast<const void*>(&target));
        return SetLink(target);
    }
    // Once `owner` is destroyed the tween is dropped without touching its target or running
    // its callbacks.
    Self& SetLink(const Object& owner) {
        if (auto* r = record()) {
            r->link = Ref<const Object>(&owner);
            r->linked = true;
        }
        return self();
    }
    // After every change of the value (or every frame of a sequence).
    template <class F> Self& OnUpdate(F&& f) {
        if (auto* r = record())
            r->onUpdate = std::forward<F>(f);
        return self();
    }
    // Once, when the last loop ends or when killed with complete = true.
    template <class F> Self& OnComplete(F&& f) {
        if (auto* r = record())
            r->onComplete = std::forward<F>(f);
        return self();
    }

    // Stops it where it is; with complete, jumps to the end value and runs OnComplete. A
    // tween inside a sequence is killed with its sequence only.
    void Kill(bool complete = false) { detail::Kill(m_manager, m_slot, m_generation, complete); }
    void Complete() { Kill(true); }

protected:
    friend class TweenManager;
    HandleBase() = default;
    HandleBase(TweenManager* manager, std::uint32_t slot, std::uint32_t generation)
        : m_manager(manager), m_slot(slot), m_generation(generation) {}

    detail::Record* record() const {
        return m_manager ? detail::Lookup(m_manager, m_slot, m_generation) : nullptr;
    }
    Self& self() { return static_cast<Self&>(*this); }

    TweenManager* m_manager = nullptr;
    std::uint32_t m_slot = 0;
    std::uint32_t m_generation = 0;
};

// One value moving from its current value (read when the tween begins, after its delay) to
// an end value, or punched around it.
class Tween : public HandleBase<Tween> {
public:
    Tween() = default;

    Tween& SetEase(Ease ease) {
        if (auto* r = record())
            r->ease = ease;
        return *this;
    }
    // One loop, without the delay.
    float duration() const {
        const auto* r = record();
        return r ? r->duration : 0.f;
    }

private:
    friend class TweenManager;
    Tween(TweenManager* manager, std::uint32_t slot, std::uint32_t generation)
        : HandleBase(manager, slot, generation) {}
};

// Tweens, pauses and callbacks on one timeline. Build it before its first frame: once it
// runs, additions are ignored. A tween's settings (delay, loops) are read when it is added;
// infinite loops inside a sequence play once.
class Sequence : public HandleBase<Sequence> {
public:
    Sequence() = default;

    // At the end of the timeline.
    Sequence& Append(const Tween& tween) {
        detail::AddTween(m_manager, m_slot, m_generation, detail::Placement::Append, 0.f, tween);
        return *this;
    }
    // Starting with the previous addition.
    Sequence& Join(const Tween& tween) {
        detail::AddTween(m_manager, m_slot, m_generation, detail::Placement::Join, 0.f, tween);
        return *this;
    }
    // At `at` seconds into the timeline.
    Sequence& Insert(float at, const Tween& tween) {
        detail::AddTween(m_manager, m_slot, m_generation, detail::Placement::Insert, at, tween);
        return *this;
    }
    Sequence& AppendInterval(float seconds) {
        detail::AddInterval(m_manager, m_slot, m_generation, seconds);
        return *this;
    }
    template <class F> Sequence& AppendCallback(F&& f) {
        detail::AddCallback(m_manager, m_slot, m_generation, detail::Placement::Append, 0.f,
                            Callback(std::forward<F>(f)));
        return *this;
    }
    template <class F> Sequence& InsertCallback(float at, F&& f) {
        detail::AddCallback(m_manager, m_slot, m_generation, detail::Placement::Insert, at,
                            Callback(std::forward<F>(f)));
        return *this;
    }
    // One loop of the timeline.
    float duration() const {
        const auto* r = record();
        return r ? r->duration : 0.f;
    }

private:
    friend class TweenManager;
    Sequence(TweenManager* manager, std::uint32_t slot, std::uint32_t generation)
        : HandleBase(manager, slot, generation) {}
};

} // namespace engine::tween
