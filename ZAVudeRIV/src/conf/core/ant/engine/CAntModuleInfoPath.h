#pragma once

#include <cstdint>

// What a "/MeetingMgr/Info" path names: 1 document announced, 2 changed, 3 removed, 4 the
// meeting's highest document id.
struct CAntModuleInfoPath {
  int32_t nModuleType = 0;
  int32_t nOperation = 0;
  int32_t nId = 0;
};
