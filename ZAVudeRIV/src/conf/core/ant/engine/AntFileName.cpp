/*
 * Turns a name from a peer into a single path component that cannot lead out of its folder.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/AntFileName.h"

#include <algorithm>

std::string AntFileName::SafeComponent(std::string_view aName) {
  // Cuts by bytes, not characters; each byte of a multi-byte character then becomes its own "_".
  std::string safe(aName.substr(0, kMaxBytes));
  for (char& each : safe) {
    const bool plain = (each >= 'a' && each <= 'z') || (each >= 'A' && each <= 'Z') || (each >= '0' && each <= '9') ||
                       each == '.' || each == '-' || each == '_';
    if (!plain) each = '_';
  }
  // Also true for an empty name, which thus becomes "_" too.
  if (std::all_of(safe.begin(), safe.end(), [](char aChar) { return aChar == '.'; })) {
    safe = "_";
  }
  return safe;
}

std::string AntFileName::InFolder(const std::string& aFolder, std::string_view aName) {
  return aFolder + "/" + SafeComponent(aName);
}
