#pragma once

// Counts every heap allocation of a benchmark program at the bottom, where they all meet:
// the C allocator. operator new, the standard library and Bullet all end up in malloc, so
// counting the malloc family sees every allocator of the process, whichever path it takes.
//
// - Plain builds replace malloc, calloc, realloc, free and the aligned forms, and forward
//   them to glibc's own entry points (__libc_malloc and friends).
// - Sanitizer builds keep the sanitizer's allocator (replacing malloc would break it) and
//   count through its allocation hook instead.
// - Bullet's aligned allocator is routed through counting hooks as well
//   (btAlignedAllocSetCustom), so BulletAllocations() says how many of the allocations were
//   Bullet's; they are in Allocations() too, once.
//
// The replacements are not inline, so include this header from exactly one .cpp of the
// program (a second one fails to link), then read bench::Allocations() before and after the
// work measured.
#include <LinearMath/btAlignedAllocator.h>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SLOTFRONT_COUNT_THROUGH_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SLOTFRONT_COUNT_THROUGH_SANITIZER 1
#endif
#endif

namespace bench {

namespace detail {
inline std::atomic<long> g_allocations{0};
inline std::atomic<long> g_bytes{0};
inline std::atomic<long> g_bulletAllocations{0};

// Called on every allocation while set (a program that wants to see where they come from);
// not re-entered by allocations the observer makes itself.
inline void (*g_observer)(std::size_t) = nullptr;
inline thread_local bool g_observing = false;

inline void Count(std::size_t size) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(long(size), std::memory_order_relaxed);
    if (g_observer && !g_observing) {
        g_observing = true;
        g_observer(size);
        g_observing = false;
    }
}

inline void* BulletAlloc(std::size_t size) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size); // counted there
}
inline void BulletFree(void* p) {
    std::free(p);
}
} // namespace detail

// Allocations, and their bytes, since the program started (every allocator).
inline long Allocations() {
    return detail::g_allocations.load(std::memory_order_relaxed);
}
inline long AllocatedBytes() {
    return detail::g_bytes.load(std::memory_order_relaxed);
}
// Calls `observer` with the size of every allocation from now on (nullptr: stop).
inline void ObserveAllocations(void (*observer)(std::size_t)) {
    detail::g_observer = observer;
}
// How many of them went through Bullet's allocator.
inline long BulletAllocations() {
    return detail::g_bulletAllocations.load(std::memory_order_relaxed);
}

} // namespace bench

#ifdef SLOTFRONT_COUNT_THROUGH_SANITIZER

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace bench::detail {
inline void SanitizerMallocHook(const volatile void*, std::size_t size) {
    Count(size);
}
inline void SanitizerFreeHook(const volatile void*) {}
} // namespace bench::detail

#else

extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);

void* malloc(std::size_t size) noexcept {
    bench::detail::Count(size);
    return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) noexcept {
    bench::detail::Count(n * size);
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    // A resize is a new block as far as the heap is concerned; a release is not.
    if (size != 0)
        bench::detail::Count(size);
    return __libc_realloc(p, size);
}
void free(void* p) noexcept {
    __libc_free(p);
}
void* memalign(std::size_t align, std::size_t size) noexcept {
    bench::detail::Count(size);
    return __libc_memalign(align, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) noexcept {
    bench::detail::Count(size);
    return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) noexcept {
    if (align < sizeof(void*) || (align & (align - 1)) != 0)
        return EINVAL;
    bench::detail::Count(size);
    void* p = __libc_memalign(align, size);
    if (!p)
        return ENOMEM;
    *out = p;
    return 0;
}
void* valloc(std::size_t size) noexcept {
    bench::detail::Count(size);
    return __libc_valloc(size);
}
void* pvalloc(std::size_t size) noexcept {
    bench::detail::Count(size);
    return __libc_pvalloc(size);
}
}

#endif

namespace bench::detail {
// Before main, so Bullet's first allocation already goes through the hooks.
[[maybe_unused]] inline const bool g_hooked = [] {
#ifdef SLOTFRONT_COUNT_THROUGH_SANITIZER
    __sanitizer_install_malloc_and_free_hooks(SanitizerMallocHook, SanitizerFreeHook);
#endif
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
    return true;
}();
} // namespace bench::detail
