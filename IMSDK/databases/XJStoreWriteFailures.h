#pragma once

#include <cstdint>
#include <string>

// The store's writes the disk refused (full, read-only, failing), counted for the whole process.
// The store only logs them and goes on; what runs the client compares the count before and after
// a step to tell its user that the step's data was not all kept.
class XJStoreWriteFailures {
public:
    // Counts a statement's failing result when it is the disk's, with the engine's message.
    static void note(int sqliteResult, const std::string& message);
    static uint64_t count();
    // The message of the last one counted; empty before any.
    static std::string lastMessage();
};
