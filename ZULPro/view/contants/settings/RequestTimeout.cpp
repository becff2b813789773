/*
 * Adds the scan interval, since expiry may fall between two scans.
 */
#include "ZULPro/view/contants/settings/RequestTimeout.h"

#include "IMSDK/network/XJCmdManager.h"

std::int64_t RequestTimeout::millis() { return XJCmdManager::TIMEOUT_MILLIS + XJCmdManager::CHECK_INTERVAL_MILLIS; }
