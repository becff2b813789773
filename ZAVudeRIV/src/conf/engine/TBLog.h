#pragma once
// Log lines of the conference engine carry its module tag.

#include "platform/network/RtLog.h"

#define TB_LOG_INFO(items) RT_LOG_INFO("[vazAVEdiz]" << items)
#define TB_LOG_ERROR(items) RT_LOG_ERROR("[vazAVEdiz]" << items)
