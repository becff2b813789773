#pragma once

#include <cstdint>
#include <string>

// Tells on the terminal when the store could not keep what a step gave it. The store only logs a
// write the disk refused (full, read-only) and goes on: the step's own lines would say it went well.
class StoreWriteCheck {
public:
    StoreWriteCheck();
    // True when every write of the store since the last check was kept; else prints a line that
    // names the step and why, and answers false.
    bool passed(const std::string& step);

private:
    uint64_t failuresSeen_;
};
