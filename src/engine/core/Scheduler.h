#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SchedulerFrames.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class Time;

// Runs the routines and the delayed / repeating calls of one scene. Entries belong to a
// component; a dead owner's entries are dropped without running.
class Scheduler {
public:
    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // Makes room now for this many more routines and delayed / repeating calls at once, so
    // that reaching them later, in the middle of play, allocates nothing. Routine frames made
    // while this scheduler's scene is current come from its own storage.
    void Reserve(size_t routines, size_t timers);

    // Runs the routine up to its first wait; it is resumed by Tick() after that.
    RoutineId Start(Component& owner, Routine routine, const Time& time);
    void Stop(RoutineId id);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineId id) const;
    size_t runningCount() const;

    // interval < 0: runs once. A repeating call with first delay 0 runs at once.
    void Invoke(Component& owner, std::string_view name, float delay, float interval,
                std::function<void()> fn, const Time& time);
    void CancelInvoke(const Component& owner);
    void CancelInvoke(const Component& owner, std::string_view name);
    bool IsInvoking(const Component& owner, std::string_view name) const;

    // Resumes routines whose wait is over (once per frame).
    void TickRoutines(const Time& time);
    // Runs delayed and repeating calls that are due.
    void TickTimers(const Time& time);

    void Clear();

private:
    struct RoutineEntry {
        RoutineId id = 0;
        Component* owner = nullptr;
        ObjectId ownerId;
        Routine::Handle handle;
    };
    struct TimerEntry {
        Component* owner = nullptr;
        ObjectId ownerId;
        std::string name;
        double due = 0.0;
        float interval = -1.f;
        std::function<void()> fn;
        bool cancelled = false;
    };

    // Returns false when the routine has finished.
    static bool Resume(Routine::Handle handle, const Time& time);
    static bool Ready(detail::RoutineWait& w, const Time& time);
    // Destroyed, though perhaps not yet removed at the end of the frame: its calls are over.
    static bool OwnerGone(const TimerEntry& t);
    void Prune();
    void Finish(RoutineEntry& e);

    friend void* detail::AllocateRoutineFrame(std::size_t size);

    // First in, last out: the frames of the entries below go back to it as they are destroyed.
    SchedulerFrames m_frames;
    std::vector<RoutineEntry> m_routines;
    std::vector<TimerEntry> m_timers;
    RoutineId m_nextId = 1;
    int m_tickDepth = 0;
};

} // namespace engine
