#pragma once

#include <cstdint>

namespace testkit {

// Counts the bytes that operator new hands to the thread that made the counter, while the counter
// lives, less what is freed of them (on any thread), and the highest that sum reached: what an
// operation holds at its peak, measured without depending on timing. One counter at a time.
// Linking it replaces the global operator new and delete of the test program.
class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::int64_t heldBytes() const;
    std::int64_t peakBytes() const;
};

}  // namespace testkit
