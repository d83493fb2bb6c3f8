/*
 * Advances tweens and sequences frame by frame out of pooled records, each addressed by a slot and
 * a generation. Update walks the playing list and hands top-level records to Step, which waits out
 * the delay, then moves a tween through LoopAt and Render, or a sequence through MovePass and
 * PlayElement. Ending has two phases: Finish marks the record and outdates its handles at once,
 * while Compact recycles slots only when m_depth is zero. An update or timeline callback may end
 * the record that runs it, so its generation is compared before the work goes on.
 */
#include "engine/tween/TweenManager.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::tween {

using detail::Element;
using detail::kNoSlot;
using detail::Mode;
using detail::Placement;
using detail::Record;
using detail::State;

namespace {

// Tweens added when their free list runs dry; sequences, which carry an element buffer, grow by 4.
constexpr std::size_t kGrowStep = 32;

// Marks a scope in which callbacks may run. While the depth is above zero nothing is compacted, so
// a Record& held further up the stack is not recycled. A copy would decrement twice, hence the
// deleted copies.
struct DepthGuard {
    explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
    ~DepthGuard() { --m_depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    int& m_depth;
};

// Counted loops are at least 1; kInfiniteLoops is negative and fails the test.
bool Finite(const Record& r) {
    return r.loops > 0;
}

Vec4 Interpolate(detail::ValueKind kind, const Vec4& a, const Vec4& b, float e) {
    // The ends are returned as they are, because a + (b - a) * 1 can miss b by a rounding error.
    if (e == 0.f)
        return a;
    if (e == 1.f)
        return b;
    // Blending a rotation component by component would not keep it at unit length, so quaternions
    // are unpacked and slerped.
    if (kind == detail::ValueKind::Quat) {
        using Tr = detail::ValueTraits<Quat>;
        return Tr::Pack(glm::slerp(Tr::Unpack(a), Tr::Unpack(b), e));
    }
    return a + (b - a) * e;
}

// The done flags hold for one pass of the timeline; without this reset the next loop would skip
// every entry already played.
void ResetElements(Record& s) {
    for (Element& e : s.elements)
        e.doneForward = e.doneBackward = false;
}

} // namespace

namespace detail {
// The manager must not be null here; HandleBase::record() tests it before calling.
Record* Lookup(TweenManager* manager, std::uint32_t slot, std::uint32_t generation) {
    return manager->Find(slot, generation);
}
void Kill(TweenManager* manager, std::uint32_t slot, std::uint32_t generation, bool complete) {
    if (!manager)
        return;
    if (Record* r = manager->Find(slot, generation)) {
        // OnComplete may start a tween, and Acquire could then compact and recycle the record
        // being killed; the guard prevents that.
        DepthGuard guard(manager->m_depth);
        manager->KillRecord(*r, complete);
    }
}
void AddTween(TweenManager* manager, std::uint32_t slot, std::uint32_t generation, Placement placement,
              float at, const Tween& tween) {
    if (manager)
        manager->AddTweenTo(slot, generation, placement, at, tween);
}
void AddCallback(TweenManager* manager, std::uint32_t slot, std::uint32_t generation, Placement placement,
                 float at, Callback callback) {
    if (manager)
        manager->AddCallbackTo(slot, generation, placement, at, std::move(callback));
}
void AddInterval(TweenManager* manager, std::uint32_t slot, std::uint32_t generation, float seconds) {
    if (manager)
        manager->AddIntervalTo(slot, generation, seconds);
}
} // namespace detail

TweenManager::TweenManager(std::size_t tweens, std::size_t sequences) {
    Reserve(tweens, sequences);
}

// Callables are destroyed without running.
TweenManager::~TweenManager() = default;

TweenManager* TweenManager::Of(const Scene& scene) {
    return scene.GetSubsystem<TweenManager>();
}

// Counts records in use as well as free ones, so repeating a call adds nothing. With 200 tween
// records in the pool, asking for 250 adds 50.
void TweenManager::Reserve(std::size_t tweens, std::size_t sequences) {
    std::size_t haveTweens = 0;
    std::size_t haveSequences = 0;
    for (const Record& r : m_records)
        ++(r.sequenceSlot ? haveSequences : haveTweens);
    if (tweens > haveTweens)
        Grow(false, tweens - haveTweens);
    if (sequences > haveSequences)
        Grow(true, sequences - haveSequences);
}

// A slot is the record's index in m_records, which only grows, so it stays valid for good.
// sequenceSlot ties the record to one of the two free lists for life.
void TweenManager::Grow(bool sequence, std::size_t count) {
    auto& freeList = sequence ? m_freeSequences : m_freeTweens;
    freeList.reserve(freeList.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
        Record& r = m_records.emplace_back();
        r.slot = std::uint32_t(m_records.size() - 1);
        r.sequenceSlot = sequence;
        if (sequence)
            r.elements.reserve(kSequenceElements);
        freeList.push_back(r.slot);
    }
    // Never more entries than records: a slot is released only when its entry goes.
    m_playing.reserve(m_records.size());
}

std::uint32_t TweenManager::Acquire(bool sequence) {
    auto& freeList = sequence ? m_freeSequences : m_freeTweens;
    // Finished records are recycled before the pool grows, but only outside callbacks; inside one,
    // growing is the only choice.
    if (freeList.empty() && m_dirty && m_depth == 0)
        Compact();
    if (freeList.empty())
        Grow(sequence, sequence ? 4 : kGrowStep);
    const std::uint32_t slot = freeList.back();
    freeList.pop_back();
    m_playing.push_back(slot);
    return slot;
}

// A reused record still carries the settings of its last play, so they are set afresh. The
// generation is left alone: it was raised when the last play ended, and that is what makes old
// handles fail.
Record& TweenManager::Begin(Mode mode, detail::ValueKind kind, float duration) {
    Record& r = m_records[Acquire(mode == Mode::Sequence)];
    r.parent = kNoSlot;
    r.state = State::Playing;
    r.mode = mode;
    r.valueKind = kind;
    r.loopType = LoopType::Restart;
    r.ease = defaultEase;
    r.started = false;
    r.unscaled = false;
    r.linked = false;
    r.loops = 1;
    r.vibrato = 10;
    r.elasticity = 1.f;
    r.delay = 0.f;
    r.duration = std::max(0.f, duration);
    r.elapsed = 0.f;
    r.pass = 0;
    r.passTime = 0.f;
    r.lastPlaced = 0.f;
    r.key = nullptr;
    r.from = Vec4(0.f);
    r.to = Vec4(0.f);
    return r;
}

Sequence TweenManager::CreateSequence() {
    return HandleOf<Sequence>(Begin(Mode::Sequence, detail::ValueKind::Float, 0.f));
}

Record* TweenManager::Find(std::uint32_t slot, std::uint32_t generation) {
    if (slot >= m_records.size())
        return nullptr;
    Record& r = m_records[slot];
    return Same(r, generation) ? &r : nullptr;
}

// --- Building sequences -------------------------------------------------------------------

Record* TweenManager::OpenSequence(std::uint32_t slot, std::uint32_t generation) {
    Record* s = Find(slot, generation);
    if (!s || s->mode != Mode::Sequence)
        return nullptr;
    // Forward and Backward keep an index and a reference into the element vector while callbacks
    // run, so an insertion after the start could leave them dangling.
    if (s->started) {
        Log::Warning("tween: a sequence that has begun takes no more entries");
        return nullptr;
    }
    return s;
}

void TweenManager::InsertElement(Record& s, Element e, float placedAt) {
    // This is the place before the tween's own delay, so a Join lines up with the placement and
    // not with the delayed start. Appending a tween of delay 1 and duration 2 to a timeline of 3
    // gives start 4, end 6 and lastPlaced 3.
    s.lastPlaced = placedAt;
    s.duration = std::max(s.duration, e.end);
    // Sorted by start, additions at the same time in the order they were made.
    auto it = std::upper_bound(s.elements.begin(), s.elements.end(), e.start,
                               [](float start, const Element& other) { return start < other.start; });
    s.elements.insert(it, std::move(e));
}

void TweenManager::AddTweenTo(std::uint32_t slot, std::uint32_t generation, Placement placement, float at,
                              const Tween& tween) {
    Record* s = OpenSequence(slot, generation);
    if (!s)
        return;
    // A slot means something only in the manager that issued it, so a foreign handle is rejected
    // before the lookup.
    Record* n = tween.m_manager == this ? Find(tween.m_slot, tween.m_generation) : nullptr;
    if (!n || n->mode == Mode::Sequence || n->parent != kNoSlot) {
        Log::Warning("tween: only a free-standing tween of this manager can join a sequence");
        return;
    }
    // A loop count of -1 would put the element's end before its start.
    if (!Finite(*n))
        n->loops = 1;
    const float place = placement == Placement::Append ? s->duration
                        : placement == Placement::Join ? s->lastPlaced
                                                       : std::max(0.f, at);
    Element e;
    e.slot = n->slot;
    e.start = place + n->delay;
    e.end = e.start + n->duration * float(n->loops);
    // From here on the sequence owns the tween: Update, Kill and the queries skip records with a
    // parent, and Release frees it along with the sequence. The tween may have been moving
    // already, so its start value is read again when the timeline reaches it.
    n->parent = s->slot;
    n->elapsed = 0.f;
    n->started = false;
    m_dirty = true; // its entry in the playing list goes
    InsertElement(*s, std::move(e), place);
}

void TweenManager::AddCallbackTo(std::uint32_t slot, std::uint32_t generation, Placement placement, float at,
                                 Callback callback) {
    Record* s = OpenSequence(slot, generation);
    if (!s)
        return;
    const float place = placement == Placement::Append ? s->duration : std::max(0.f, at);
    Element e;
    // A callback takes no time, yet one inserted past the end stretches the timeline to its place.
    e.start = e.end = place;
    e.callback = std::move(callback);
    InsertElement(*s, std::move(e), place);
}

void TweenManager::AddIntervalTo(std::uint32_t slot, std::uint32_t generation, float seconds) {
    if (Record* s = OpenSequence(slot, generation)) {
        // A Join after a pause starts together with the pause. On a timeline of 2, a pause of 1
        // leaves lastPlaced at 2 and the duration at 3, so Join starts at 2 and Append at 3.
        s->lastPlaced = s->duration;
        s->duration += std::max(0.f, seconds);
    }
}

// --- Running ------------------------------------------------------------------------------

void TweenManager::OnTweenStage(Scene& scene) {
    const Time& t = scene.time();
    Update(t.deltaTime(), t.unscaledDeltaTime());
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
    {
        DepthGuard guard(m_depth);
        // Tweens started by callbacks land past n and wait for the next frame.
        const std::size_t n = m_playing.size();
        for (std::size_t i = 0; i < n; ++i) {
            Record& r = m_records[m_playing[i]];
            // A callback earlier in this loop may have ended this record or moved it into a
            // sequence, so its entry can be stale.
            if (r.state == State::Playing && r.parent == kNoSlot)
                Step(r, r.unscaled ? unscaledDeltaTime : deltaTime);
        }
    }
    if (m_dirty && m_depth == 0)
        Compact();
}

void TweenManager::Step(Record& r, float dt) {
    if (LinkDead(r)) {
        Finish(r, false);
        return;
    }
    if (r.mode == Mode::Sequence) {
        float into = dt;
        // elapsed only measures a sequence's delay; afterwards pass and passTime hold its
        // position. The overshoot is carried over: with delay 0.5, elapsed 0.4 and dt 0.2, the
        // timeline starts 0.1 in.
        if (!r.started) {
            r.elapsed += dt;
            if (r.elapsed < r.delay)
                return;
            into = r.elapsed - r.delay;
        }
        AdvanceSequence(r, into);
        return;
    }
    r.elapsed += dt;
    if (r.elapsed >= r.delay)
        AdvanceTween(r, r.elapsed - r.delay);
}

// Returns false, without calling the getter, when the linked object is gone; the caller must then
// end the record.
bool TweenManager::ReadStart(Record& r) {
    if (LinkDead(r))
        return false;
    r.from = r.get();
    r.started = true;
    return true;
}

// Splits time since the delay into a loop index and a fraction. With duration 2 and 3 loops, t = 5
// gives loop 2 at 0.5, while t = 6 gives loop 2 at 1, not loop 3 at 0, which would show the start
// value. A zero duration counts as the end of its last loop and avoids the division.
TweenManager::LoopPoint TweenManager::LoopAt(const Record& r, float t) const {
    if (r.duration <= 0.f)
        return {Finite(r) ? r.loops - 1 : 0, 1.f};
    if (Finite(r) && t >= r.duration * float(r.loops))
        return {r.loops - 1, 1.f};
    const float q = std::max(0.f, t) / r.duration;
    const float whole = std::floor(q);
    return {int(whole), q - whole};
}

void TweenManager::Render(Record& r, LoopPoint at) {
    // Odd yoyo loops feed the ease a mirrored fraction, 0.25 becoming 0.75, so the way back
    // retraces the way out.
    const bool back = r.loopType == LoopType::Yoyo && at.loop % 2 != 0;
    const float e = Evaluate(r.ease, back ? 1.f - at.fraction : at.fraction);
    // For a punch, r.to holds the offset to swing by, not an end value.
    if (r.mode == Mode::Punch)
        r.set(r.from + r.to * PunchOffset(e, r.vibrato, r.elasticity));
    else
        r.set(Interpolate(r.valueKind, r.from, r.to, e));
}

void TweenManager::AdvanceTween(Record& r, float t) {
    const std::uint32_t generation = r.generation;
    if (!r.started && !ReadStart(r)) {
        Finish(r, false);
        return;
    }
    // Whole pairs of loops are removed. With duration 1 and t = 5.3, 4 is taken off and 1.3
    // remains: still an odd loop at 0.3.
    if (!Finite(r) && r.duration > 0.f) {
        // Keeps an endless tween's clock small (and its yoyo parity) so precision holds.
        const float period = 2.f * r.duration;
        if (t >= period) {
            const float wraps = std::floor(t / period) * period;
            r.elapsed -= wraps;
            t -= wraps;
        }
    }
    const bool done = Finite(r) && t >= r.duration * float(r.loops);
    Render(r, LoopAt(r, t));
    if (r.onUpdate) {
        r.onUpdate();
        // If the callback killed this tween, going on would finish it a second time.
        if (!Same(r, generation))
            return;
    }
    if (done)
        Finish(r, true);
}

void TweenManager::BeginTimeline(Record& s) {
    s.started = true;
    s.pass = 0;
    s.passTime = 0.f;
    ResetElements(s);
}

void TweenManager::AdvanceSequence(Record& s, float dt) {
    const std::uint32_t generation = s.generation;
    if (!s.started)
        BeginTimeline(s);
    bool done = false;
    // The loop in the other branch subtracts the duration until the target falls below it, which
    // would never happen with zero.
    if (s.duration <= 0.f) {
        // Nothing takes time: one loop per frame.
        if (!MovePass(s, generation, 0.f))
            return;
        done = Finite(s) && s.pass + 1 >= s.loops;
        if (!done) {
            s.pass = Finite(s) ? s.pass + 1 : (s.pass + 1) % 2;
            ResetElements(s);
        }
    } else {
        // A long frame can cross several loops, and each is played to its end so that no entry is
        // missed. With duration 2, passTime 1.5 and dt 3, the target 4.5 closes two loops and
        // leaves 0.5 in the next, if the loop count allows.
        float target = s.passTime + dt;
        while (target >= s.duration) {
            if (Finite(s) && s.pass + 1 >= s.loops) {
                done = true;
                break;
            }
            if (!MovePass(s, generation, s.duration))
                return;
            target -= s.duration;
            // An endless sequence keeps only the parity of its pass, which is all yoyo needs, so
            // the counter cannot overflow.
            s.pass = Finite(s) ? s.pass + 1 : (s.pass + 1) % 2;
            s.passTime = 0.f;
            ResetElements(s);
        }
        if (!MovePass(s, generation, done ? s.duration : target))
            return;
    }
    if (s.onUpdate) {
        s.onUpdate();
        if (!Same(s, generation))
            return;
    }
    if (done)
        Finish(s, true);
}

// passTime runs upward in both directions; on a backward pass it is mirrored, so 1 second into a
// timeline of 3 plays down to 2. False means the sequence has ended and the caller must leave it
// alone.
bool TweenManager::MovePass(Record& s, std::uint32_t generation, float passTime) {
    const bool backward = s.loopType == LoopType::Yoyo && s.pass % 2 != 0;
    const bool alive =
        backward ? Backward(s, generation, s.duration - passTime) : Forward(s, generation, passTime);
    if (alive)
        s.passTime = passTime;
    return alive;
}

bool TweenManager::Forward(Record& s, std::uint32_t generation, float to) {
    for (std::size_t i = 0; i < s.elements.size(); ++i) {
        Element& e = s.elements[i];
        if (e.doneForward)
            continue;
        if (to < e.start)
            break; // sorted by start: nothing later has begun either
        const bool finished = to >= e.end;
        if (!PlayElement(s, generation, e, (finished ? e.end : to) - e.start, finished, true))
            return false;
    }
    return true;
}

// Visits entries from the latest start to the earliest, so where two write the same value the
// earlier one has the last word. Ends are not sorted, so an entry not yet reached is skipped and
// the scan continues.
bool TweenManager::Backward(Record& s, std::uint32_t generation, float to) {
    for (std::size_t i = s.elements.size(); i-- > 0;) {
        Element& e = s.elements[i];
        if (e.doneBackward || to > e.end)
            continue;
        const bool finished = to <= e.start;
        if (!PlayElement(s, generation, e, (finished ? e.start : to) - e.start, finished, false))
            return false;
    }
    return true;
}

bool TweenManager::PlayElement(Record& s, std::uint32_t generation, Element& e, float local, bool finished,
                               bool forward) {
    // Flagged before any callback runs: one that completes this sequence plays the timeline again
    // from within, and would otherwise reach this same entry over and over.
    if (finished)
        (forward ? e.doneForward : e.doneBackward) = true;
    if (e.slot == kNoSlot) {
        if (!e.callback)
            return true;
        e.callback();
        return Same(s, generation);
    }
    Record& n = m_records[e.slot];
    // A dead target anywhere drops the whole sequence: its later steps may touch it too.
    if (LinkDead(n) || (!n.started && !ReadStart(n))) {
        Finish(s, false);
        return false;
    }
    Render(n, LoopAt(n, local));
    if (n.onUpdate) {
        n.onUpdate();
        // Checking the sequence is enough, because a nested tween cannot be killed on its own and
        // ends only with its parent.
        if (!Same(s, generation))
            return false;
    }
    // A nested OnComplete runs only on forward passes, whereas timeline callbacks run in both
    // directions.
    if (forward && finished && n.onComplete) {
        n.onComplete();
        if (!Same(s, generation))
            return false;
    }
    return true;
}

// --- Ending -------------------------------------------------------------------------------

void TweenManager::KillRecord(Record& r, bool complete) {
    if (r.state != State::Playing || r.parent != kNoSlot)
        return;
    if (complete)
        CompleteRecord(r);
    else
        Finish(r, false);
}

void TweenManager::CompleteRecord(Record& r) {
    const std::uint32_t generation = r.generation;
    if (LinkDead(r)) {
        Finish(r, false);
        return;
    }
    if (r.mode == Mode::Sequence) {
        // Plays out the current loop and, when the loops are counted, those left, callbacks
        // included: a yoyo ends where its last loop leaves it.
        if (!r.started)
            BeginTimeline(r);
        for (;;) {
            if (!MovePass(r, generation, r.duration))
                return;
            if (!Finite(r) || r.pass + 1 >= r.loops)
                break;
            ++r.pass;
            r.passTime = 0.f;
            ResetElements(r);
        }
    } else {
        if (!r.started && !ReadStart(r)) {
            Finish(r, false);
            return;
        }
        // An endless tween ends at the end of the loop it is in.
        LoopPoint at = LoopAt(r, std::numeric_limits<float>::max());
        // During the delay the time passed in is negative, and LoopAt clamps it to loop 0.
        if (!Finite(r))
            at = {LoopAt(r, r.elapsed - r.delay).loop, 1.f};
        Render(r, at);
    }
    if (r.onUpdate) {
        r.onUpdate();
        if (!Same(r, generation))
            return;
    }
    Finish(r, true);
}

// Ends the record before running OnComplete, so its handles already read inactive there and a Kill
// from inside does nothing. The callables stay alive until Release, since one of them may be
// running; the caller must therefore hold a DepthGuard.
void TweenManager::Finish(Record& r, bool runComplete) {
    r.state = State::Finished;
    ++r.generation;
    m_dirty = true;
    // Nested tweens end with their sequence, and their own OnComplete is not run here.
    for (const Element& e : r.elements) {
        if (e.slot != kNoSlot) {
            Record& n = m_records[e.slot];
            n.state = State::Finished;
            ++n.generation;
        }
    }
    if (runComplete && r.onComplete)
        r.onComplete();
}

void TweenManager::Release(std::uint32_t slot) {
    Record& r = m_records[slot];
    // Nested tweens have left the playing list, so this is where their slots are returned.
    for (const Element& e : r.elements)
        if (e.slot != kNoSlot)
            Release(e.slot);
    r.elements.clear(); // keeps its capacity
    r.get.Reset();
    r.set.Reset();
    r.onUpdate.Reset();
    r.onComplete.Reset();
    r.link.reset();
    r.linked = false;
    r.key = nullptr;
    if (r.state == State::Playing)
        ++r.generation;
    r.state = State::Free;
    r.parent = kNoSlot;
    (r.sequenceSlot ? m_freeSequences : m_freeTweens).push_back(slot);
}

// Filters the playing list in place, keeping start order, and releases finished records. Call it
// only at depth zero, as Release destroys callables that could still be running.
void TweenManager::Compact() {
    std::size_t w = 0;
    for (std::size_t i = 0; i < m_playing.size(); ++i) {
        const std::uint32_t slot = m_playing[i];
        Record& r = m_records[slot];
        if (r.parent != kNoSlot)
            continue; // its sequence owns it now
        if (r.state == State::Playing)
            m_playing[w++] = slot;
        else if (r.state == State::Finished)
            Release(slot);
    }
    m_playing.resize(w);
    m_dirty = false;
}

// --- Queries and bulk kills ---------------------------------------------------------------

int TweenManager::Kill(const void* key, bool complete) {
    // Tweens without a key store null, so a null key would otherwise match all of them.
    if (!key)
        return 0;
    DepthGuard guard(m_depth);
    int killed = 0;
    // The count is taken up front, so tweens that an OnComplete starts under the same key survive
    // this call.
    const std::size_t n = m_playing.size();
    for (std::size_t i = 0; i < n; ++i) {
        Record& r = m_records[m_playing[i]];
        if (r.state == State::Playing && r.parent == kNoSlot && r.key == key) {
            KillRecord(r, complete);
            ++killed;
        }
    }
    return killed;
}

void TweenManager::KillAll(bool complete) {
    DepthGuard guard(m_depth);
    const std::size_t n = m_playing.size();
    for (std::size_t i = 0; i < n; ++i)
        KillRecord(m_records[m_playing[i]], complete);
}

bool TweenManager::IsTweening(const void* key) const {
    if (!key)
        return false;
    for (const std::uint32_t slot : m_playing) {
        const Record& r = m_records[slot];
        if (r.state == State::Playing && r.parent == kNoSlot && r.key == key)
            return true;
    }
    return false;
}

// The list's size would overcount, since ended and adopted entries stay in it until Compact.
std::size_t TweenManager::playingCount() const {
    std::size_t count = 0;
    for (const std::uint32_t slot : m_playing) {
        const Record& r = m_records[slot];
        count += r.state == State::Playing && r.parent == kNoSlot;
    }
    return count;
}

void TweenManager::OnSceneShutdown(Scene& /*scene*/) {
    KillAll(false);
    // Compacting now destroys the callables and whatever they captured; if a callback is still
    // running, that waits for a later Compact.
    if (m_depth == 0)
        Compact();
}

} // namespace engine::tween
