// Counts heap allocations in a benchmark binary: global operator new (the engine's and the
// game's C++ code) and malloc (everything, Box2D's C-style allocations included). Include it in
// exactly one source file of a benchmark: it replaces the global allocation functions of that
// whole binary, which is what makes the counts complete.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<std::int64_t> g_news{0};
inline std::atomic<std::int64_t> g_mallocs{0};

inline std::int64_t NewCount() { return g_news.load(std::memory_order_relaxed); }
inline std::int64_t MallocCount() { return g_mallocs.load(std::memory_order_relaxed); }

inline void* CountedNew(std::size_t size) {
    g_news.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

inline void* CountedNewAligned(std::size_t size, std::align_val_t align) {
    g_news.fetch_add(1, std::memory_order_relaxed);
    const auto alignment = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)) return p;
    throw std::bad_alloc();
}

}  // namespace bench

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* malloc(std::size_t size) {
    bench::g_mallocs.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* operator new(std::size_t size) { return bench::CountedNew(size); }
void* operator new[](std::size_t size) { return bench::CountedNew(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    bench::g_news.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    bench::g_news.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return bench::CountedNewAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return bench::CountedNewAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
