#pragma once
// Counts every heap allocation of the program, for checks that a frame allocates nothing.
// It replaces the global operator new and delete, so include it in exactly one source file of
// an executable.

#include <atomic>
#include <cstdlib>
#include <new>

namespace testsupport {
/// Allocations made through operator new since the program started.
inline std::atomic<long> heapAllocations{0};
}  // namespace testsupport

// Out of line so the compiler pairs every allocation with the matching free below.
__attribute__((noinline)) void* operator new(std::size_t size) {
    testsupport::heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
