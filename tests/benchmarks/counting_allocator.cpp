// Counting operator new and delete for the benchmarks. Each block carries its size in a
// header in front of it, so that a delete without a size can still be counted.
#include "tests/benchmarks/counting_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> gAllocations{0};
std::atomic<size_t> gLive{0};
std::atomic<size_t> gPeak{0};

// Room for the size, keeping the block as aligned as malloc's.
constexpr size_t kHeader = alignof(std::max_align_t);

void* Allocate(size_t size) {
    ++gAllocations;
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (block == nullptr) return nullptr;
    *reinterpret_cast<size_t*>(block) = size;
    const size_t live = gLive += size;
    size_t peak = gPeak;
    while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
    }
    return block + kHeader;
}

void Free(void* p) {
    if (p == nullptr) return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    gLive -= *reinterpret_cast<size_t*>(block);
    std::free(block);
}

}  // namespace

long AllocationCount() { return gAllocations; }
size_t LiveBytes() { return gLive; }
size_t PeakBytes() { return gPeak; }
void ResetPeakBytes() { gPeak = gLive.load(); }

// The replacements pair malloc with free themselves; GCC cannot see that across them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
