#pragma once

#include <cstdint>
#include <string>

// Tells on the terminal when the store could not keep what a step gave it, or was found damaged.
// The store only logs a write the disk refused (full, read-only) and goes on: the step's own lines
// would say it went well.
class StoreWriteCheck {
public:
    StoreWriteCheck();
    // True when every write of the store since the last check was kept and no store was found
    // damaged in use or unusable; else prints a line that names the step and why, and answers
    // false. A damaged store kept aside with a new one in its place is said, naming both files,
    // and lets the step pass: the account syncs anew into the new one.
    bool passed(const std::string& step);
    // Whether the account's store is open and not found damaged; else nothing the job receives
    // can be kept.
    static bool storeUsable();

private:
    // Prints what was found wrong with store files since the last check; false for a store
    // damaged in use or unusable.
    bool storeFilesSound();

    uint64_t failuresSeen_;
    // From the start of the process: the last account's store is opened before the first step.
    uint64_t reportsSeen_ = 0;
};
