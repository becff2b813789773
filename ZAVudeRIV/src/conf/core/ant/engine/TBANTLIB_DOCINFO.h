#pragma once

#include <cstdint>
#include <string>

// A document as the engine's queries describe it.
struct TBANTLIB_DOCINFO {
  int32_t nModuleType = 0;
  int32_t nDocId = 0;
  std::string name;
  uint32_t nCurPageId = 0;
  uint8_t byteShareType = 0;
};
