/*
 * Translates the module words found in paths to module numbers, and module numbers to the path
 * prefixes used for writing.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/AntModuleType.h"

int32_t AntModuleFromWord(std::string_view aWord) {
  // The comparison is exact and case-sensitive: "WB" gives 2, "wb" gives 0.
  if (aWord == "WB") return kAntModuleWhiteboard;
  if (aWord == "HkSupr") return kAntModuleHkSupr;
  if (aWord == "AS") return kAntModuleAppShare;
  if (aWord == "DS") return kAntModuleDocShare;
  if (aWord == "V") return kAntModuleV;
  return kAntModuleNone;
}

const char* AntModulePrefix(int32_t aModuleType) {
  switch (aModuleType) {
    case kAntModuleWhiteboard:
      return "/Ant/WB";
    case kAntModuleAppShare:
      return "/Ant/AS";
    case kAntModuleDocShare:
      return "/Ant/DS";
    case kAntModuleHkSupr:
      return "/Ant/HkSupr";
    default:
      return "/Ant/Unkown";
  }
}
