#pragma once

#include <cstdint>
#include <string>

// A page as the engine's queries describe it.
struct TBANTLIB_PAGEINFO {
  int32_t nPageId = 0;
  int32_t nWidth = 0;   // page units
  int32_t nHeight = 0;
  std::string name;
  int32_t nPicWidth = 0;  // pixels
  int32_t nPicHeight = 0;
};
