/*
 * Replaces the global operator new and delete so that a test can measure the bytes one thread asks
 * for. Each block carries a hidden header, written by allocate and read by release, which tells
 * whether the block belongs to the sum. A counter object only resets the shared totals and
 * switches counting on for its own thread.
 */
#include "testing/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// In front of every block: its size, and whether it was counted. Sixteen bytes keep the block
// aligned as malloc's.
struct alignas(16) BlockHeader {
    std::size_t size;
    bool counted;
};

std::atomic<std::int64_t> held{0};
std::atomic<std::int64_t> peak{0};
thread_local bool countingThread = false;

void* allocate(std::size_t size) noexcept {
    auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + size));
    if (!header) return nullptr;
    header->size = size;
    // The mark stays with the block, so release goes by who allocated it and not by which thread
    // frees it.
    header->counted = countingThread;
    if (countingThread) {
        // Takes the sum from the addition itself, as another thread may be freeing at the same
        // time. Only the requested size counts: 100 bytes add 100, although 116 are taken from
        // malloc.
        const std::int64_t now = held += static_cast<std::int64_t>(size);
        if (now > peak.load()) peak = now;  // only the counting thread raises it
    }
    // The caller gets the address just past the header; release steps back by one header to find
    // what malloc returned.
    return header + 1;
}

void* allocateOrThrow(std::size_t size) {
    void* block = allocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}

void release(void* block) noexcept {
    if (!block) return;
    auto* header = static_cast<BlockHeader*>(block) - 1;
    // Blocks made before counting began or by other threads are unmarked and leave the sum alone.
    if (header->counted) held -= static_cast<std::int64_t>(header->size);
    std::free(header);
}

}  // namespace

namespace testkit {

AllocationCounter::AllocationCounter() {
    // The totals are cleared before counting is switched on, so the first counted block starts
    // from zero.
    held = 0;
    peak = 0;
    countingThread = true;
}

AllocationCounter::~AllocationCounter() {
    countingThread = false;
}

std::int64_t AllocationCounter::heldBytes() const {
    return held;
}

std::int64_t AllocationCounter::peakBytes() const {
    return peak;
}

}  // namespace testkit

// The throwing and the nothrow forms share one allocator, so whichever made a block, any delete
// below finds a header before it. The sized forms ignore their size, as the header has it.
void* operator new(std::size_t size) { return allocateOrThrow(size); }
void* operator new[](std::size_t size) { return allocateOrThrow(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t) noexcept { release(block); }
void operator delete[](void* block, std::size_t) noexcept { release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { release(block); }
