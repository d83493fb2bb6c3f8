#pragma once

#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/tween/Callback.h"
#include "engine/tween/Ease.h"

#include <cstdint>
#include <vector>

namespace engine::tween {

enum class LoopType : std::uint8_t {
    Restart, // every loop plays from the start value to the end value
    Yoyo,    // odd loops play back from the end value to the start value
};

// Loop count that never ends.
inline constexpr int kInfiniteLoops = -1;

namespace detail {

enum class ValueKind : std::uint8_t { Float, Vec2, Vec3, Vec4, Quat };

// Every tweened value travels as a Vec4 so that one record type serves all of them.
template <class T> struct ValueTraits;
template <> struct ValueTraits<float> {
    static constexpr ValueKind kind = ValueKind::Float;
    static Vec4 Pack(float v) { return {v, 0.f, 0.f, 0.f}; }
    static float Unpack(const Vec4& v) { return v.x; }
};
template <> struct ValueTraits<Vec2> {
    static constexpr ValueKind kind = ValueKind::Vec2;
    static Vec4 Pack(Vec2 v) { return {v.x, v.y, 0.f, 0.f}; }
    static Vec2 Unpack(const Vec4& v) { return {v.x, v.y}; }
};
template <> struct ValueTraits<Vec3> {
    static constexpr ValueKind kind = ValueKind::Vec3;
    static Vec4 Pack(Vec3 v) { return {v.x, v.y, v.z, 0.f}; }
    static Vec3 Unpack(const Vec4& v) { return {v.x, v.y, v.z}; }
};
template <> struct ValueTraits<Vec4> {
    static constexpr ValueKind kind = ValueKind::Vec4;
    static Vec4 Pack(Vec4 v) { return v; }
    static Vec4 Unpack(const Vec4& v) { return v; }
};
template <> struct ValueTraits<Quat> {
    static constexpr ValueKind kind = ValueKind::Quat;
    static Vec4 Pack(Quat q) { return {q.x, q.y, q.z, q.w}; }
    static Quat Unpack(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }
};

enum class State : std::uint8_t { Free, Playing, Finished };
enum class Mode : std::uint8_t { To, Punch, Sequence };
enum class Placement : std::uint8_t { Append, Join, Insert };

inline constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};

// One entry of a sequence's timeline.
struct Element {
    float start = 0.f; // the nested tween's own delay included
    float end = 0.f;
    std::uint32_t slot = kNoSlot; // the nested tween, or kNoSlot for a callback
    Callback callback;
    bool doneForward = false;
    bool doneBackward = false;
};

// A pooled tween or sequence. Handles name it by slot and generation, so a handle to a
// finished tween reads as inactive even after the slot is reused.
struct Record {
    std::uint32_t slot = 0;
    std::uint32_t generation = 1;
    std::uint32_t parent = kNoSlot; // the sequence that owns this tween
    State state = State::Free;
    Mode mode = Mode::To;
    ValueKind valueKind = ValueKind::Float;
    LoopType loopType = LoopType::Restart;
    Ease ease = kDefaultEase;
    bool sequenceSlot = false; // from the sequence pool: its element list is reserved
    bool started = false;      // start value read (tween) or timeline begun (sequence)
    bool unscaled = false;
    bool linked = false;
    int loops = 1;
    int vibrato = 10;
    float elasticity = 1.f;
    float delay = 0.f;
    float duration = 0.f; // one loop; a sequence's timeline length
    float elapsed = 0.f;  // since it was started, delay included
    int pass = 0;         // sequence: loop being played
    float passTime = 0.f; // sequence: time into that loop
    float lastPlaced = 0.f;
    const void* key = nullptr;
    Ref<const Object> link;
    Vec4 from{0.f};
    Vec4 to{0.f}; // end value, or the punch vector
    InplaceFunction<Vec4()> get;
    InplaceFunction<void(const Vec4&)> set;
    Callback onUpdate;
    Callback onComplete;
    std::vector<Element> elements;
};

} // namespace detail
} // namespace engine::tween
