#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// The memory a scheduler's routine frames live in: size classes of 64 bytes, carved from
// blocks the pool owns and recycled through a free list per class, so that a scene made
// with room for its largest fight starts routines without touching the heap. Frames too
// big for the classes come from the heap as they are.
class SchedulerFrames {
public:
    // Room a reservation makes per frame: the game's routines fit it with some to spare.
    static constexpr std::size_t kReservedFrameBytes = 256;

    SchedulerFrames() = default;
    SchedulerFrames(const SchedulerFrames&) = delete;
    SchedulerFrames& operator=(const SchedulerFrames&) = delete;

    // Makes room now for `frames` more frames of up to kReservedFrameBytes each.
    void Reserve(std::size_t frames);
    void* Allocate(std::size_t bytes);
    void Free(void* p, std::size_t bytes) noexcept;

private:
    static constexpr std::size_t kClass = 64;
    static constexpr std::size_t kClasses = 32; // frames up to 2 KiB are pooled
    // A block made when the pool runs dry outside a reservation.
    static constexpr std::size_t kGrowBytes = 16 * kReservedFrameBytes;

    struct FreeNode {
        FreeNode* next;
    };
    // Starts a new block of at least `bytes`; what is left of the current one is kept.
    void AddBlock(std::size_t bytes);

    std::array<FreeNode*, kClasses> m_free{};
    std::vector<std::unique_ptr<std::byte[]>> m_blocks;
    std::byte* m_next = nullptr; // the unused rest of the newest block
    std::byte* m_end = nullptr;
};

} // namespace engine
