#pragma once
// Log lines of the annotation engine carry its module tag.

#include "platform/network/RtLog.h"

#define ANT_LOG_INFO(items) RT_LOG_INFO("[libTBAnt]" << items)
#define ANT_LOG_ERROR(items) RT_LOG_ERROR("[libTBAnt]" << items)
