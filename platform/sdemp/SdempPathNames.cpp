/*
 * Cuts paths into names and judges them by those names, so doubled, leading or trailing separators
 * change nothing.
 */
#include "platform/sdemp/SdempPathNames.h"

#include "platform/sdemp/SdempUid.h"

std::vector<std::string> SdempPathNames(std::string_view aPath) {
  std::vector<std::string> names;
  size_t start = 0;
  // Runs one step past the end so that the last name is closed as by a separator: "/a//b" gives
  // "a" and "b".
  for (size_t i = 0; i <= aPath.size(); ++i) {
    if (i < aPath.size() && aPath[i] != '/' && aPath[i] != '\\') continue;
    if (i > start) names.emplace_back(aPath.substr(start, i - start));
    start = i + 1;
  }
  return names;
}

bool SdempNamesOfResource(const std::vector<std::string>& aNames, std::string_view aFolder, std::string_view aResource) {
  // The folder must match whole, the resource only as a prefix.
  return aNames.size() >= 2 && aNames[0] == aFolder && aNames[1].rfind(aResource, 0) == 0;
}

std::optional<uint16_t> SdempRosterRecordUid(std::string_view aPath) {
  const std::vector<std::string> names = SdempPathNames(aPath);
  if (names.size() != 2 || names[0] != "roster" || names[1].size() != 2) return std::nullopt;
  return DecodeUid(names[1].c_str());
}
