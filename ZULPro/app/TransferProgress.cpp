/*
 * Rounds each percentage down to a multiple of STEP, so 47.9 gives 40, and prints it when it
 * exceeds the last one printed.
 */
#include "ZULPro/app/TransferProgress.h"

#include <cstdio>

TransferProgress::TransferProgress(std::string label) : label_(std::move(label)) {}

void TransferProgress::report(double percent) {
    const int reached = static_cast<int>(percent) / STEP * STEP;
    std::lock_guard guard(lock_);
    if (reached <= printed_) return;
    printed_ = reached;
    std::printf("%s %d%%\n", label_.c_str(), reached);
}
