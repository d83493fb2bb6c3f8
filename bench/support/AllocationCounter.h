#pragma once

// Counts every heap allocation of a benchmark program by replacing the global operator new
// and delete. Replacements may not be inline, so include this header from exactly one .cpp
// of the program (a second one fails to link), then read bench::Allocations() before and
// after the work measured.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench {

namespace detail {
inline std::atomic<long> g_allocations{0};
inline std::atomic<long> g_bytes{0};

// Out of line, so the compiler does not pair the free() with the operator new it inlined.
[[gnu::noinline]] inline void Release(void* p) noexcept {
    std::free(p);
}

inline void* Allocate(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(long(size), std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

inline void* AllocateAligned(std::size_t size, std::align_val_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_bytes.fetch_add(long(size), std::memory_order_relaxed);
    const auto a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
} // namespace detail

// Allocations, and their bytes, since the program started.
inline long Allocations() {
    return detail::g_allocations.load(std::memory_order_relaxed);
}
inline long AllocatedBytes() {
    return detail::g_bytes.load(std::memory_order_relaxed);
}

// For allocators that bypass operator new (a library's own hooks).
inline void CountAllocation(std::size_t size) {
    detail::g_allocations.fetch_add(1, std::memory_order_relaxed);
    detail::g_bytes.fetch_add(long(size), std::memory_order_relaxed);
}

} // namespace bench

// The standard library's nothrow forms call these, so they are counted too.
void* operator new(std::size_t size) {
    return bench::detail::Allocate(size);
}
void* operator new[](std::size_t size) {
    return bench::detail::Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return bench::detail::AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return bench::detail::AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    bench::detail::Release(p);
}
void operator delete[](void* p) noexcept {
    bench::detail::Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    bench::detail::Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    bench::detail::Release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    bench::detail::Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    bench::detail::Release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    bench::detail::Release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    bench::detail::Release(p);
}
