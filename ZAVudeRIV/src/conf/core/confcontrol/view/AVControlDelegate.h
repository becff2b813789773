#pragma once
// The audio and video buttons of a roster row, as the roster view hears them.
#include <cstdint>

class AVControlDelegate {
 public:
  virtual ~AVControlDelegate() = default;
  virtual void audioChange(uint16_t aUid) = 0;
  virtual void videoChange(uint16_t aUid) = 0;
};
