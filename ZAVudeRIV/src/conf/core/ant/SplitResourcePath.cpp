#include "ZAVudeRIV/src/conf/core/ant/SplitResourcePath.h"

int SplitResourcePath(std::vector<std::string>& aParts, const char* aPath) {
  aParts.clear();
  if (!aPath || !*aPath) return 1;
  std::string part;
  for (const char* c = aPath;; ++c) {
    if (*c == '/' || *c == '\\' || *c == '\0') {
      if (!part.empty()) aParts.push_back(part);
      part.clear();
      if (*c == '\0') break;
    } else {
      part.push_back(*c);
    }
  }
  return 0;
}
