#pragma once

#include <cstdint>

// The background picture of one step of a document or share page, as the events hand it on.
struct TBANTLIB_BGPICINFO {
  int32_t nModuleType = 0;
  int32_t nDocId = 0;
  int32_t nPageId = 0;
  int8_t nStepId = 0;
  int32_t nWidth = 0;   // the page's, in page units
  int32_t nHeight = 0;
  int32_t nPartialHiding = 0;
};
