/*
 * Keeps a scene's coroutines and timed calls in two vectors and runs those that are due when the
 * scene ticks them. The code being run may start, stop or cancel entries, so passes go by index up
 * to the count at their start, and entries are only marked while a pass runs. Removal follows once
 * the pass is over: Prune for routines, the end of TickTimers for timers. Owners are held by
 * pointer together with an id, and the id tells whether the pointer may still be followed.
 */
#include "engine/core/Scheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <cstddef>

namespace engine {

namespace detail {
namespace {
// Each frame starts with the pool it came from (null: the heap), so that it goes back there;
// the size keeps the frame after it aligned as the heap would.
constexpr std::size_t kHeader = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
static_assert(sizeof(SchedulerFrames*) <= kHeader);
} // namespace

// Places the pool pointer in front of the frame. With a 16-byte header, a 200-byte frame asks for
// 216 bytes, which the pool rounds up to 256.
void* AllocateRoutineFrame(std::size_t size) {
    Scene* scene = Scene::current();
    SchedulerFrames* pool = scene ? &scene->scheduler().m_frames : nullptr;
    void* block = pool ? pool->Allocate(size + kHeader) : ::operator new(size + kHeader);
    *static_cast<SchedulerFrames**>(block) = pool;
    return static_cast<std::byte*>(block) + kHeader;
}

// The pool is read from the header, not from the current scene, which may have changed since. The
// size must be the one given at allocation, as it picks the pool's size class.
void FreeRoutineFrame(void* p, std::size_t size) noexcept {
    void* block = static_cast<std::byte*>(p) - kHeader;
    if (SchedulerFrames* pool = *static_cast<SchedulerFrames**>(block))
        pool->Free(block, size + kHeader);
    else
        ::operator delete(block);
}
} // namespace detail

// Counts are on top of the entries present now, not of earlier reservations: reserving 10 timers
// twice on an empty list leaves room for 10.
void Scheduler::Reserve(size_t routines, size_t timers) {
    m_routines.reserve(m_routines.size() + routines);
    m_timers.reserve(m_timers.size() + timers);
    m_frames.Reserve(routines);
}

Scheduler::~Scheduler() {
    Clear();
}

// Handles do not own their frames, so each is destroyed before its entry goes. Must not be called
// from inside a routine, as a coroutine may be destroyed only while suspended.
void Scheduler::Clear() {
    for (auto& e : m_routines)
        if (e.handle)
            e.handle.destroy();
    m_routines.clear();
    m_timers.clear();
}

bool Scheduler::Ready(detail::RoutineWait& w, const Time& time) {
    using detail::WaitKind;
    // Tested before the kind, so a condition is not even evaluated in the frame that began the
    // wait. For None and NextFrame this is the whole wait.
    if (time.frameCount() < w.firstFrame)
        return false;
    switch (w.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame:
        return true;
    case WaitKind::Seconds:
        return time.time() >= w.deadline;
    case WaitKind::RealSeconds:
        return time.realtimeSinceStartup() >= w.deadline;
    case WaitKind::Until:
        // An empty condition never ends an Until wait, but ends a While wait at once.
        return w.condition && w.condition();
    case WaitKind::While:
        return !(w.condition && w.condition());
    }
    return true;
}

bool Scheduler::OwnerGone(const TimerEntry& t) {
    // The order matters: the pointer is followed only once the id shows that the owner exists.
    return !t.ownerId.Exists() || !t.owner->IsValid();
}

bool Scheduler::Resume(Routine::Handle handle, const Time& time) {
    // By value: the routine may start others and move the entry list.
    handle.resume();
    if (handle.done())
        return false;
    auto& w = handle.promise().wait;
    // A new wait is timed from the moment the routine suspends: 0.5 s begun at game time 5 ends at
    // 5.5.
    if (!w.deadlineSet) {
        if (w.kind == detail::WaitKind::Seconds)
            w.deadline = double(time.time()) + w.seconds;
        else if (w.kind == detail::WaitKind::RealSeconds)
            w.deadline = time.realtimeSinceStartup() + w.seconds;
        // A wait begun inside frame 10 can end in frame 11 at the earliest. Begun between frames,
        // when the count already names the coming frame, it can end in that one.
        w.firstFrame = time.frameCount() + (time.inFrame() ? 1 : 0);
        w.deadlineSet = true;
    }
    return true;
}

// Returns 0 for an empty routine and for one that finishes in its first run; real ids begin at 1.
RoutineId Scheduler::Start(Component& owner, Routine routine, const Time& time) {
    if (!routine)
        return 0;
    RoutineEntry e{m_nextId++, &owner, owner.id(), routine.Release()};
    const RoutineId id = e.id;
    // Kept in the list before it first runs, so that it can stop itself.
    m_routines.push_back(std::move(e));
    const size_t index = m_routines.size() - 1;
    // The raised depth makes Stop and StopAll only mark entries, since the running coroutine's
    // frame must not be destroyed under it, and holds back the Prune of nested calls.
    ++m_tickDepth;
    const bool running = Resume(m_routines[index].handle, time);
    --m_tickDepth;
    // The vector may have grown while the routine ran; find it again by id.
    auto it =
        std::find_if(m_routines.begin(), m_routines.end(), [&](const RoutineEntry& r) { return r.id == id; });
    if (it != m_routines.end() && !running) {
        it->handle.destroy();
        it->handle = {};
    }
    if (m_tickDepth == 0)
        Prune();
    return running ? id : 0;
}

// During a pass the entry just loses its owner: IsRunning reports it stopped at once, and Prune
// frees the frame later.
void Scheduler::Finish(RoutineEntry& e) {
    // A routine that stops itself is finished by the tick that runs it.
    if (m_tickDepth > 0) {
        e.owner = nullptr;
    } else {
        e.handle.destroy();
        e.handle = {};
    }
}

void Scheduler::Stop(RoutineId id) {
    for (auto& e : m_routines)
        if (e.id == id && e.handle)
            Finish(e);
    if (m_tickDepth == 0)
        Prune();
}

void Scheduler::StopAll(const Component& owner) {
    for (auto& e : m_routines)
        if (e.owner == &owner && e.handle)
            Finish(e);
    if (m_tickDepth == 0)
        Prune();
}

bool Scheduler::IsRunning(RoutineId id) const {
    return std::any_of(m_routines.begin(), m_routines.end(),
                       [&](const RoutineEntry& e) { return e.id == id && e.handle && e.owner; });
}

size_t Scheduler::runningCount() const {
    return size_t(std::count_if(m_routines.begin(), m_routines.end(),
                                [](const RoutineEntry& e) { return e.handle && e.owner; }));
}

void Scheduler::TickRoutines(const Time& time) {
    ++m_tickDepth;
    // Routines started during this pass wait for the next frame.
    const size_t count = m_routines.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineEntry& e = m_routines[i];
        // An entry stopped by an earlier routine of this pass has no owner any more and does not
        // run again.
        if (!e.handle || !e.owner || !e.ownerId.Exists())
            continue;
        if (!Ready(e.handle.promise().wait, time))
            continue;
        const RoutineId id = e.id;
        const bool running = Resume(e.handle, time);
        RoutineEntry& after = m_routines[i]; // re-read: the vector may have grown
        if (after.id == id && !running) {
            after.handle.destroy();
            after.handle = {};
        }
    }
    --m_tickDepth;
    Prune();
}

// Frames of stopped or ownerless routines are destroyed first, because erasing an entry would not
// free its frame. A null handle marks the entries to remove, including those that finished by
// themselves.
void Scheduler::Prune() {
    for (auto& e : m_routines)
        if (e.handle && (!e.owner || !e.ownerId.Exists())) {
            e.handle.destroy();
            e.handle = {};
        }
    std::erase_if(m_routines, [](const RoutineEntry& e) { return !e.handle; });
}

// At time 3, delay 0 with interval 2 runs now and is next due at 5; delay 1 with interval -1 runs
// once, at 4. A single call with delay 0 does not run here but waits for TickTimers. Names need
// not be unique, and cancelling by name stops all of the owner's calls that share it.
void Scheduler::Invoke(Component& owner, std::string_view name, float delay, float interval,
                       std::function<void()> fn, const Time& time) {
    TimerEntry t{&owner, owner.id(), std::string(name), double(time.time()) + delay, interval, std::move(fn)};
    if (interval >= 0.f && delay <= 0.f) {
        // Runs at once, then every interval.
        t.due = double(time.time()) + interval;
        // Listed before it runs, so that the call can cancel its own repetition; the copy keeps
        // the function alive if the list moves meanwhile.
        auto run = t.fn;
        m_timers.push_back(std::move(t));
        run();
        return;
    }
    m_timers.push_back(std::move(t));
}

// Only flags the entries, because a timer's own call may cancel while TickTimers walks the list.
void Scheduler::CancelInvoke(const Component& owner) {
    for (auto& t : m_timers)
        if (t.owner == &owner)
            t.cancelled = true;
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view name) {
    for (auto& t : m_timers)
        if (t.owner == &owner && t.name == name)
            t.cancelled = true;
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view name) const {
    return std::any_of(m_timers.begin(), m_timers.end(), [&](const TimerEntry& t) {
        return t.owner == &owner && !t.cancelled && !OwnerGone(t) && t.name == name;
    });
}

void Scheduler::TickTimers(const Time& time) {
    const double now = time.time();
    // Calls added by the ones run here lie past this count and wait for the next pass.
    const size_t count = m_timers.size();
    for (size_t i = 0; i < count; ++i) {
        if (m_timers[i].cancelled || OwnerGone(m_timers[i]) || m_timers[i].due > now)
            continue;
        // Copy what we need: the call may add timers and move the vector.
        auto fn = m_timers[i].fn;
        if (m_timers[i].interval >= 0.f) {
            // One run per frame at most, as the clock is checked once per frame.
            m_timers[i].due += std::max(m_timers[i].interval, 1e-4f);
            // With interval 0.5 and due 1.0, a tick at 1.02 sets 1.5 and keeps the rhythm. A tick
            // at 2.3 finds 1.5 already past and sets 2.8, dropping the missed runs. An interval of
            // 0 runs once per tick.
            if (m_timers[i].due <= now)
                m_timers[i].due = now + m_timers[i].interval;
        } else {
            // Flagged before the call, so IsInvoking no longer counts this entry while its
            // function runs.
            m_timers[i].cancelled = true;
        }
        fn();
    }
    std::erase_if(m_timers, [](const TimerEntry& t) { return t.cancelled || OwnerGone(t); });
}

} // namespace engine
