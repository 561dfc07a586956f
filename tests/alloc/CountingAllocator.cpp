/*
 * Replaces global operator new and delete so that heap allocations can be counted while a switch
 * is on. The forms of new defined here lead to CountedAlloc, which adds to two atomic totals and
 * takes the memory from malloc. The deletes only call free, so the totals tell what was requested,
 * not what is still held. To measure a stretch of code, call Reset, switch counting on, run it,
 * switch off and read Counted.
 */
#include "alloc/CountingAllocator.hpp"

#include <cstdlib>
#include <new>

namespace fr::alloc {
namespace {
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};
std::atomic<long> gBytes{0};
}  // namespace

void SetCounting(bool on) {
    gCounting.store(on, std::memory_order_relaxed);
}

bool Counting() {
    return gCounting.load(std::memory_order_relaxed);
}

Counts Counted() {
    return {gAllocations.load(std::memory_order_relaxed), gBytes.load(std::memory_order_relaxed)};
}

void Reset() {
    gAllocations.store(0, std::memory_order_relaxed);
    gBytes.store(0, std::memory_order_relaxed);
}

namespace {
void* CountedAlloc(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) {
        gAllocations.fetch_add(1, std::memory_order_relaxed);
        gBytes.fetch_add(static_cast<long>(size), std::memory_order_relaxed);
    }
    // malloc(0) may return null, which would pass for a failure here, so an empty request takes 1
    // byte; gBytes still grows by 0.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

}  // namespace fr::alloc

void* operator new(std::size_t size) {
    return fr::alloc::CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return fr::alloc::CountedAlloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return fr::alloc::CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
