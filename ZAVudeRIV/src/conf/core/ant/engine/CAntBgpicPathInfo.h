#pragma once

#include <cstdint>

// What a "/BGPIC" path names: a page's background picture of one step.
struct CAntBgpicPathInfo {
  int32_t nModuleType = 0;
  int32_t nAction = 0;  // 1 created, 2 deleted, 8 data complete; 0 none
  int32_t nDocId = 0;
  int32_t nPageId = 0;
  int8_t nStepId = 0;
  uint16_t wShareId = 0;  // application share only
};
