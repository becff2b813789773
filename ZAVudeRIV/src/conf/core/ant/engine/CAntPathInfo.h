#pragma once

#include <cstdint>

// What an "/Ant" path names: the operation (the numbers of CAntNetwork::Operation) and the
// object it acts on.
struct CAntPathInfo {
  int32_t nModuleType = 0;
  int32_t nOperation = 0;
  int32_t nDocId = 0;
  int32_t nPageId = 0;
  int32_t nObjectId = 0;  // stroke id or picture number
  int32_t nOwner = 0;
};
