#include "engine/core/RoutineFramePool.h"

#include <array>
#include <new>

namespace engine::detail {

namespace {

// Frames up to this size come from the pool, in classes 64 bytes apart; larger ones are rare
// enough to take from the heap each time.
constexpr std::size_t Granule = 64;
// Under AddressSanitizer every frame goes to the heap, so a use after a routine ended is caught
// rather than hidden in a reused block.
#if defined(__SANITIZE_ADDRESS__)
constexpr std::size_t PooledClasses = 0;
#else
constexpr std::size_t PooledClasses = 32;  // up to 2 KiB
#endif

struct FreeFrame {
    FreeFrame* next;
};

// Per thread, so a routine run off the main thread (a test's own) can never race the game's.
thread_local std::array<FreeFrame*, PooledClasses> s_free{};

constexpr std::size_t ClassOf(std::size_t size) { return (size + Granule - 1) / Granule - 1; }

}  // namespace

void* AllocateRoutineFrame(std::size_t size) {
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass >= PooledClasses) return ::operator new(size);
    if (FreeFrame* frame = s_free[sizeClass]) {
        s_free[sizeClass] = frame->next;
        return frame;
    }
    return ::operator new((sizeClass + 1) * Granule);
}

void FreeRoutineFrame(void* frame, std::size_t size) noexcept {
    const std::size_t sizeClass = ClassOf(size);
    if (sizeClass >= PooledClasses) {
        ::operator delete(frame);
        return;
    }
    auto* free = static_cast<FreeFrame*>(frame);
    free->next = s_free[sizeClass];
    s_free[sizeClass] = free;
}

}  // namespace engine::detail
