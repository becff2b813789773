/*
 * Holds two marks, the number of failed store writes and the number of the last store file report,
 * and compares each with the process-wide records. A check moves both marks forward, so a problem
 * is charged to one step; call passed() once after each step.
 */
#include "ZULPro/app/StoreWriteCheck.h"

#include <algorithm>
#include <cstdio>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/databases/XJStoreWriteFailures.h"
#include "ZULPro/app/TerminalText.h"
#include "oskit/foundation/StoreFileReports.h"

StoreWriteCheck::StoreWriteCheck() : failuresSeen_(XJStoreWriteFailures::count()) {}

bool StoreWriteCheck::passed(const std::string& step) {
    // Runs ahead of the failure count, so that file reports are printed and marked as seen even
    // when a write failed too.
    const bool sound = storeFilesSound();
    const uint64_t failures = XJStoreWriteFailures::count();
    if (failures == failuresSeen_) return sound;
    failuresSeen_ = failures;
    std::printf("%s: the store could not keep everything: %s\n", step.c_str(),
                XJStoreWriteFailures::lastMessage().c_str());
    return false;
}

bool StoreWriteCheck::storeUsable() {
    return XJDataHelper::isOpen() && !XJDataHelper::isDamaged();
}

bool StoreWriteCheck::storeFilesSound() {
    bool sound = true;
    for (const auto& report : oskit::StoreFileReports::since(reportsSeen_)) {
        reportsSeen_ = std::max(reportsSeen_, report.number);
        // The file is named after the user and the company, as the server spells them.
        std::printf("%s\n", TerminalText::shown(oskit::StoreFileReports::describe(report)).c_str());
        sound = sound && report.kind == oskit::StoreFileReports::Kind::keptAside;
    }
    return sound;
}
