#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The engine's record of one known document of any module.
struct ModuleDocInfo {
  uint32_t nModuleType = 0;
  uint32_t nDocId = 0;
  std::string name;
  int32_t nWidth = 0;   // page units
  int32_t nHeight = 0;
  uint32_t nCurPageId = 0;
  std::vector<uint32_t> pages;  // in order of arrival, no duplicates
};
