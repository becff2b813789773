#pragma once

#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/core/ant/engine/AntGeometry.h"

// A picture placed on a whiteboard page, as the events hand it on.
struct TBANTLIB_WBBGPICINFO {
  int32_t nModuleType = 0;
  int32_t nDocId = 0;
  int32_t nPageId = 0;
  int64_t nTime = 0;  // conference clock, milliseconds
  std::string key;    // "{owner}-{picture number}"
  std::string filePath;
  tagRECT rect;  // page units
};
