#pragma once

#include <mutex>
#include <string>

// Prints how far a file transfer has come, a line each time it passes another fifth of the file,
// so that a long transfer shows it is moving without a line per packet. Reports may come from
// any thread.
class TransferProgress {
public:
    explicit TransferProgress(std::string label);

    void report(double percent);

private:
    static constexpr int STEP = 20;

    std::mutex lock_;
    std::string label_;
    int printed_ = 0;
};
