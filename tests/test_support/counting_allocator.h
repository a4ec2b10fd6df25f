// Counts every allocation of the program by replacing the global allocation functions: include
// this in exactly one source file of a program (a test or a benchmark), then read
// allocationCount() before and after the work that must not allocate. On request it also weighs
// the heap: HeapPeak gives the most bytes that were in use at once while it lived.
#pragma once

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace test_support {
inline std::atomic<uint64_t> gAllocations{0};
inline uint64_t allocationCount() { return gAllocations.load(std::memory_order_relaxed); }

// Bytes allocated through operator new and not yet freed, counted only while a HeapPeak lives.
inline std::atomic<bool> gWeighHeap{false};
inline std::atomic<int64_t> gHeapBytes{0}, gHeapPeak{0};
inline void weighAllocation(void* p, bool allocated) {
    if (!p || !gWeighHeap.load(std::memory_order_relaxed)) return;
    const auto bytes = static_cast<int64_t>(malloc_usable_size(p));
    const int64_t change = allocated ? bytes : -bytes;
    const int64_t now = gHeapBytes.fetch_add(change, std::memory_order_relaxed) + change;
    int64_t peak = gHeapPeak.load(std::memory_order_relaxed);
    while (now > peak && !gHeapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

// While it lives, the heap is weighed from zero: bytes() is the most that was in use at once
// beyond what was in use when it started (memory freed meanwhile that was allocated before counts
// below zero, so the figure never overstates).
class HeapPeak {
public:
    HeapPeak() {
        gHeapBytes = 0;
        gHeapPeak = 0;
        gWeighHeap = true;
    }
    ~HeapPeak() { gWeighHeap = false; }
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;
    int64_t bytes() const { return gHeapPeak.load(); }
};
}  // namespace test_support

// The counting allocator pairs malloc with free itself.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    test_support::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        test_support::weighAllocation(p, true);
        return p;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// The forms that return null on failure (std::stable_sort's buffer) pair with the same free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    test_support::gAllocations.fetch_add(1, std::memory_order_relaxed);
    void* p = std::malloc(size ? size : 1);
    test_support::weighAllocation(p, true);
    return p;
}
// Every form of delete ends here.
namespace test_support {
inline void freeWeighed(void* p) noexcept {
    weighAllocation(p, false);
    std::free(p);
}
}  // namespace test_support
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { test_support::freeWeighed(p); }
void operator delete[](void* p) noexcept { test_support::freeWeighed(p); }
void operator delete(void* p, std::size_t) noexcept { test_support::freeWeighed(p); }
void operator delete[](void* p, std::size_t) noexcept { test_support::freeWeighed(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { test_support::freeWeighed(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { test_support::freeWeighed(p); }

#pragma GCC diagnostic pop
