#pragma once
// "u42" of the prefix "u" and the number 42: the ids the benchmarks give the many records they
// make. Appended to the prefix: GCC 12 takes a literal joined before a temporary string for an
// overlapping copy at -O2 and above and warns (-Wrestrict), though nothing overlaps.
#include <string>

inline std::string NumberedId(std::string aPrefix, long long aNumber) {
  aPrefix += std::to_string(aNumber);
  return aPrefix;
}
