// Where routine frames live. A routine is a coroutine, and each start would otherwise take its
// frame from the heap; in a game that starts the same few routines over and over (an entry, a
// hop, a despawn), the pool hands back a frame of the same size class freed earlier, so a steady
// game allocates nothing for them. Frames are kept for reuse, never returned to the heap: the
// pool grows to the most routines of each size that were alive at once. Main thread only, like
// routines themselves.
#pragma once

#include <cstddef>

namespace engine::detail {

void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;

}  // namespace engine::detail
