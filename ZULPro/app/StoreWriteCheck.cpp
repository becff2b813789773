#include "ZULPro/app/StoreWriteCheck.h"

#include <cstdio>

#include "IMSDK/databases/XJStoreWriteFailures.h"

StoreWriteCheck::StoreWriteCheck() : failuresSeen_(XJStoreWriteFailures::count()) {}

bool StoreWriteCheck::passed(const std::string& step) {
    const uint64_t failures = XJStoreWriteFailures::count();
    if (failures == failuresSeen_) return true;
    failuresSeen_ = failures;
    std::printf("%s: the store could not keep everything: %s\n", step.c_str(),
                XJStoreWriteFailures::lastMessage().c_str());
    return false;
}
