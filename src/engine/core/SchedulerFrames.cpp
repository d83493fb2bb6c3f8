#include "engine/core/SchedulerFrames.h"

#include <algorithm>
#include <new>

namespace engine {

void SchedulerFrames::AddBlock(std::size_t bytes) {
    // The rest of the current block goes onto the free lists in whole classes, largest first.
    while (m_end - m_next >= std::ptrdiff_t(kClass)) {
        const std::size_t cls = std::min(std::size_t(m_end - m_next) / kClass, kClasses - 1);
        Free(m_next, cls * kClass);
        m_next += cls * kClass;
    }
    // Block memory is aligned for any frame, and class sizes keep every carved frame so.
    m_blocks.push_back(std::make_unique<std::byte[]>(bytes));
    m_next = m_blocks.back().get();
    m_end = m_next + bytes;
}

void SchedulerFrames::Reserve(std::size_t frames) {
    const std::size_t bytes = frames * kReservedFrameBytes;
    if (bytes > std::size_t(m_end - m_next))
        AddBlock(bytes);
}

void* SchedulerFrames::Allocate(std::size_t bytes) {
    const std::size_t cls = (bytes + kClass - 1) / kClass;
    if (cls >= kClasses)
        return ::operator new(bytes);
    if (FreeNode* n = m_free[cls]) {
        m_free[cls] = n->next;
        return n;
    }
    const std::size_t size = cls * kClass;
    if (size > std::size_t(m_end - m_next))
        AddBlock(std::max(size, kGrowBytes));
    void* p = m_next;
    m_next += size;
    return p;
}

void SchedulerFrames::Free(void* p, std::size_t bytes) noexcept {
    const std::size_t cls = (bytes + kClass - 1) / kClass;
    if (cls >= kClasses) {
        ::operator delete(p);
        return;
    }
    auto* n = static_cast<FreeNode*>(p);
    n->next = m_free[cls];
    m_free[cls] = n;
}

} // namespace engine
