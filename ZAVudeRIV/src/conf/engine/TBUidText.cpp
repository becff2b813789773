/*
 * Reads decimal uids out of path names strictly, so that a name either gives a valid uid or none;
 * pairs are split first and each half goes through the same check.
 */
#include "ZAVudeRIV/src/conf/engine/TBUidText.h"

#include <charconv>
#include <cstdint>

#include "platform/sdemp/SdempUid.h"

std::optional<TBUserID> TBUidText::Read(std::string_view aText) {
  if (aText.empty() || aText.front() < '0' || aText.front() > '9') return std::nullopt;
  // Wider than a uid, so that 70000 is seen as too large instead of wrapping to 4464.
  uint32_t uid = 0;
  const auto [end, error] = std::from_chars(aText.data(), aText.data() + aText.size(), uid);
  // The end check refuses trailing characters, as in "12a".
  if (error != std::errc() || end != aText.data() + aText.size() || uid == 0 || uid > SDEMP_MAX_TWO_BYTE_UID)
    return std::nullopt;
  return static_cast<TBUserID>(uid);
}

std::optional<std::pair<TBUserID, TBUserID>> TBUidText::ReadPair(std::string_view aText) {
  const size_t underscore = aText.find('_');
  if (underscore == std::string_view::npos) return std::nullopt;
  const std::optional<TBUserID> first = Read(aText.substr(0, underscore));
  // A second underscore stays in this half and makes Read refuse it, so "1_2_3" is no pair.
  const std::optional<TBUserID> second = Read(aText.substr(underscore + 1));
  if (!first || !second) return std::nullopt;
  return std::make_pair(*first, *second);
}
