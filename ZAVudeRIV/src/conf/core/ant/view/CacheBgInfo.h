#pragma once
// One whiteboard background picture as the page shows it: its file, place and time stamp.
#include <cstdint>
#include <string>

#include "oskit/ui/CGGeometry.h"

class CacheBgInfo {
 public:
  // A place only, before the picture's file is known.
  static CacheBgInfo initWithKey_WithRect(std::string key, oskit::ui::CGRect rect) {
    return initWithKey_WithRect_WithFilePath_WithTimeStamp(std::move(key), rect, {}, 0);
  }
  static CacheBgInfo initWithKey_WithRect_WithFilePath_WithTimeStamp(std::string key, oskit::ui::CGRect rect,
                                                                     std::string filePath, int64_t timeStamp) {
    CacheBgInfo info;
    info.picKey = std::move(key);
    info.rcPos = rect;
    info.filePath = std::move(filePath);
    info.timeStamp = timeStamp;
    return info;
  }
  // Painting order: older pictures first; equal stamps keep their order.
  bool paintsBefore(const CacheBgInfo& other) const { return timeStamp < other.timeStamp; }

  std::string filePath;
  int64_t timeStamp = 0;
  std::string picKey;
  oskit::ui::CGRect rcPos;  // points of the page, before the drawing scale
};
