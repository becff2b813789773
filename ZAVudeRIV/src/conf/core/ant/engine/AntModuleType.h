#pragma once

#include <cstdint>
#include <string_view>

// The annotation modules of a meeting, as the synchronisation record and the paths name them.
enum AntModuleType : int32_t {
  kAntModuleNone = 0,
  kAntModuleMainFrame = 1,
  kAntModuleWhiteboard = 2,
  kAntModuleAppShare = 3,
  kAntModuleDocShare = 4,
  kAntModuleHkSupr = 9,
  kAntModuleV = 10,
  kAntModuleNoDocument = 11,
  kAntModuleVideoScanner = 12,
};

// The module a path component names; 0 for any other word.
int32_t AntModuleFromWord(std::string_view aWord);
// The prefix every write of the module's objects goes under.
const char* AntModulePrefix(int32_t aModuleType);
