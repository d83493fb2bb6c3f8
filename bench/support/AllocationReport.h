#pragma once

// Allocation counts around pieces of work, shared by the benchmarks that hold a warm loop to
// zero: a tally per kind of work (frames, render calls, physics steps), the line that reports
// a miss, and a scope that shows every allocation's call stack while it lives.
//
// Includes the counter itself (malloc and friends replaced), so, like it, this header goes
// into exactly one .cpp of a program.
#include "support/AllocationCounter.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <unistd.h>

namespace bench {

// Allocations of every allocator made by the pieces of work counted, one sample each.
struct AllocationTally {
    long samples = 0;
    long samplesThatAllocated = 0;
    long allocations = 0;
    long bytes = 0;
    long bulletAllocations = 0;

    template <class Work> void Count(Work&& work) {
        Begin();
        work();
        End();
    }
    // The same for work that cannot be wrapped: Begin() as it starts, End() once it is done
    // (a Begin() with no End() counts nothing).
    void Begin() {
        m_allocations = Allocations();
        m_bytes = AllocatedBytes();
        m_bulletAllocations = BulletAllocations();
    }
    void End() {
        const long n = Allocations() - m_allocations;
        allocations += n;
        bytes += AllocatedBytes() - m_bytes;
        bulletAllocations += BulletAllocations() - m_bulletAllocations;
        samplesThatAllocated += n != 0;
        ++samples;
    }
    double perSample() const { return samples ? double(allocations) / double(samples) : 0.0; }

    // "3 allocations (96 bytes, 1 of them Bullet's) in 2 of 1,200 frames" on stderr.
    void Print(const char* what, const char* sampleName) const {
        std::fprintf(stderr, "%s: %ld allocations (%ld bytes, %ld of them Bullet's) in %ld of %ld %s\n", what,
                     allocations, bytes, bulletAllocations, samplesThatAllocated, samples, sampleName);
    }

private:
    long m_allocations = 0;
    long m_bytes = 0;
    long m_bulletAllocations = 0;
};

// Prints the call stack of an allocation on stderr; backtrace_symbols_fd does not allocate.
inline void PrintAllocationStack(std::size_t size) {
    void* frames[32];
    const int n = ::backtrace(frames, 32);
    std::fprintf(stderr, "--- allocation of %zu bytes\n", size);
    ::backtrace_symbols_fd(frames, n, STDERR_FILENO);
}

// Whether SLOTFRONT_ALLOC_TRACE asks for a stack per allocation.
inline bool AllocationTraceWanted() {
    return std::getenv("SLOTFRONT_ALLOC_TRACE") != nullptr;
}

// Hands every allocation made while it lives to `observer` (none: observes nothing).
class ObservedAllocations {
public:
    explicit ObservedAllocations(void (*observer)(std::size_t)) {
        if (!observer)
            return;
        // The unwinder loads (and allocates) on its first use: before counting starts.
        void* warm[1];
        ::backtrace(warm, 1);
        ObserveAllocations(observer);
        m_active = true;
    }
    ~ObservedAllocations() {
        if (m_active)
            ObserveAllocations(nullptr);
    }
    ObservedAllocations(const ObservedAllocations&) = delete;
    ObservedAllocations& operator=(const ObservedAllocations&) = delete;

private:
    bool m_active = false;
};

// The stack printer when SLOTFRONT_ALLOC_TRACE is set, else nothing.
inline void (*TraceObserver())(std::size_t) {
    return AllocationTraceWanted() ? PrintAllocationStack : nullptr;
}

} // namespace bench
