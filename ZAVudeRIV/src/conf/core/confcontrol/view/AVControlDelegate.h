#pragma once
// The audio and video buttons of a roster row, as the roster view hears them.
#include <cstdint>

class AVControlDelegate {
 public:
  virtual ~AVControlDelegate() = default;
  // Each answers whether a request went to the conference.
  virtual bool audioChange(uint16_t aUid) = 0;
  virtual bool videoChange(uint16_t aUid) = 0;
};
