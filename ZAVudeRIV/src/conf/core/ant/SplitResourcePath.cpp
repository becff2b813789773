/*
 * Splits a path into its names, clearing old results even when the path is refused.
 */
#include "ZAVudeRIV/src/conf/core/ant/SplitResourcePath.h"

#include "platform/sdemp/SdempPathNames.h"

int SplitResourcePath(std::vector<std::string>& aParts, const char* aPath) {
  aParts.clear();
  if (!aPath || !*aPath) return 1;
  aParts = SdempPathNames(aPath);
  return 0;
}
