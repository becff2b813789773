/*
 * Replaces matches in place from left to right: "aba" with "a" turned into "aa" gives "aabaa" and
 * returns 2.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/StringReplaceAll.h"

uint32_t StringReplaceAll(std::string& aText, const std::string& aFrom, const std::string& aTo) {
  // An empty search text is found at every position, so the loop below would never end.
  if (aFrom.empty()) {
    return 0;
  }
  uint32_t count = 0;
  for (size_t at = aText.find(aFrom); at != std::string::npos; at = aText.find(aFrom, at + aTo.size())) {
    aText.replace(at, aFrom.size(), aTo);
    ++count;
  }
  return count;
}
