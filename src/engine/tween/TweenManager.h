#pragma once

#include "engine/core/Subsystem.h"
#include "engine/tween/Tween.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {
class Scene;
}

namespace engine::tween {

// Runs the scene's tweens once per frame in the tween stage, on scaled game time unless a
// tween asks for real time. Records are pooled: once the reserve is warm, starting a tween
// or a sequence allocates nothing (callbacks live in place, see Callback.h). Growing past
// the reserve, or a sequence past kSequenceElements entries, allocates.
//
// A tween started during a frame first moves in that frame's tween stage; one started by a
// tween callback first moves in the next frame. Its start value is read when it begins,
// i.e. after its delay.
class TweenManager final : public Subsystem {
public:
    static constexpr std::size_t kDefaultTweens = 200;
    static constexpr std::size_t kDefaultSequences = 10;
    static constexpr std::size_t kSequenceElements = 16;

    explicit TweenManager(std::size_t tweens = kDefaultTweens, std::size_t sequences = kDefaultSequences);
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager() override;

    static TweenManager* Of(const Scene& scene);

    // Grows the pools to at least this many tweens and sequences.
    void Reserve(std::size_t tweens, std::size_t sequences);

    // Moves the value that `get` reads and `set` writes to `end` over `duration` seconds.
    template <class T, class Get, class Set> Tween To(Get&& get, Set&& set, T end, float duration) {
        using Tr = detail::ValueTraits<T>;
        detail::Record& r = Begin(detail::Mode::To, Tr::kind, duration);
        r.get = [g = std::forward<Get>(get)]() mutable { return Tr::Pack(T(g())); };
        r.set = [s = std::forward<Set>(set)](const Vec4& v) mutable { s(Tr::Unpack(v)); };
        r.to = Tr::Pack(end);
        return HandleOf<Tween>(r);
    }
    template <class T> Tween To(T* value, std::type_identity_t<T> end, float duration) {
        return To<T>([value] { return *value; }, [value](T v) { *value = v; }, end, duration)
            .SetTarget(value);
    }

    // Swings the value from its start towards start + punch and back, ending at the start.
    template <class T, class Get, class Set>
    Tween Punch(Get&& get, Set&& set, T punch, float duration, int vibrato = 10, float elasticity = 1.f) {
        static_assert(!std::is_same_v<T, Quat>, "punch a rotation through its Euler angles");
        Tween t = To<T>(std::forward<Get>(get), std::forward<Set>(set), punch, duration);
        detail::Record& r = *record(t);
        r.mode = detail::Mode::Punch;
        r.vibrato = vibrato;
        r.elasticity = elasticity;
        return t;
    }
    template <class T>
    Tween Punch(T* value, std::type_identity_t<T> punch, float duration, int vibrato = 10,
                float elasticity = 1.f) {
        return Punch<T>([value] { return *value; }, [value](T v) { *value = v; }, punch, duration, vibrato,
                        elasticity)
            .SetTarget(value);
    }

    Sequence CreateSequence();

    // Kills the top-level tweens and sequences whose key is `key`; returns how many. Tweens
    // inside a sequence are only reached through their sequence.
    int Kill(const void* key, bool complete = false);
    void KillAll(bool complete = false);
    bool IsTweening(const void* key) const;
    // Top-level tweens and sequences playing or waiting for their delay.
    std::size_t playingCount() const;
    std::size_t capacity() const { return m_records.size(); }

    // One frame: scaled and real seconds.
    void Update(float deltaTime, float unscaledDeltaTime);
    void OnTweenStage(Scene& scene) override;
    // Drops everything without callbacks: they may reach objects that are going away.
    void OnSceneShutdown(Scene& scene) override;

    // Applies to tweens created afterwards.
    Ease defaultEase = kDefaultEase;

private:
    friend detail::Record* detail::Lookup(TweenManager*, std::uint32_t, std::uint32_t);
    friend void detail::Kill(TweenManager*, std::uint32_t, std::uint32_t, bool);
    friend void detail::AddTween(TweenManager*, std::uint32_t, std::uint32_t, detail::Placement, float,
                                 const Tween&);
    friend void detail::AddCallback(TweenManager*, std::uint32_t, std::uint32_t, detail::Placement, float,
                                    Callback);
    friend void detail::AddInterval(TweenManager*, std::uint32_t, std::uint32_t, float);

    struct LoopPoint {
        int loop;
        float fraction;
    };

    detail::Record& Begin(detail::Mode mode, detail::ValueKind kind, float duration);
    std::uint32_t Acquire(bool sequence);
    void Grow(bool sequence, std::size_t count);
    detail::Record* Find(std::uint32_t slot, std::uint32_t generation);
    template <class H> H HandleOf(const detail::Record& r) { return H(this, r.slot, r.generation); }
    detail::Record* record(const Tween& t) { return Find(t.m_slot, t.m_generation); }

    void AddTweenTo(std::uint32_t slot, std::uint32_t generation, detail::Placement placement, float at,
                    const Tween& tween);
    void AddCallbackTo(std::uint32_t slot, std::uint32_t generation, detail::Placement placement, float at,
                       Callback callback);
    void AddIntervalTo(std::uint32_t slot, std::uint32_t generation, float seconds);
    detail::Record* OpenSequence(std::uint32_t slot, std::uint32_t generation);
    void InsertElement(detail::Record& s, detail::Element e, float placedAt);

    void Step(detail::Record& r, float dt);
    void AdvanceTween(detail::Record& r, float t);
    void AdvanceSequence(detail::Record& s, float dt);
    static void BeginTimeline(detail::Record& s);
    bool MovePass(detail::Record& s, std::uint32_t generation, float passTime);
    bool Forward(detail::Record& s, std::uint32_t generation, float to);
    bool Backward(detail::Record& s, std::uint32_t generation, float to);
    bool PlayElement(detail::Record& s, std::uint32_t generation, detail::Element& e, float local,
                     bool finished, bool forward);
    bool ReadStart(detail::Record& r);
    LoopPoint LoopAt(const detail::Record& r, float t) const;
    void Render(detail::Record& r, LoopPoint at);
    void KillRecord(detail::Record& r, bool complete);
    void CompleteRecord(detail::Record& r);
    void Finish(detail::Record& r, bool runComplete);
    void Release(std::uint32_t slot);
    void Compact();
    static bool LinkDead(const detail::Record& r) { return r.linked && !r.link; }
    static bool Same(const detail::Record& r, std::uint32_t generation) {
        return r.generation == generation && r.state == detail::State::Playing;
    }

    // A deque: records keep their address while it grows, even inside a callback.
    std::deque<detail::Record> m_records;
    std::vector<std::uint32_t> m_freeTweens;
    std::vector<std::uint32_t> m_freeSequences;
    std::vector<std::uint32_t> m_playing; // top-level slots in start order; stale entries until Compact
    int m_depth = 0;                      // > 0 while callbacks may run: records must not be released
    bool m_dirty = false;
};

} // namespace engine::tween
