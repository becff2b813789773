#pragma once

#include <cstdint>

// What the meeting follows: the active module, document, page and view.
struct TBSYNCINFO {
  int32_t nValue1 = 0;
  int8_t nModuleType = 0;
  int32_t nDocId = 0;
  int32_t nPageId = 0;
  int8_t byValue1 = 0;
  int8_t byValue2 = 0;
  int8_t byValue3 = 0;
  int32_t nValue2 = 0;
  int32_t nValue3 = 0;
  int32_t nValue4 = 0;
  int32_t nValue5 = 0;
  int16_t sValue1 = 0;
  int16_t sValue2 = 0;
  int32_t nFlag = 0;

  bool operator==(const TBSYNCINFO&) const = default;
};
