#pragma once
// Page units (twips, 1440 an inch) and the view's points (96 an inch, times the drawing scale).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "oskit/ui/CGGeometry.h"

constexpr double kAntTwipsPerInch = 1440;
constexpr double kAntPointsPerInch = 96;

inline double AntViewCoordinate(int32_t page, double bgScale) {
  return page * (bgScale * kAntPointsPerInch / kAntTwipsPerInch);
}

inline oskit::ui::CGPoint AntViewPoint(int32_t x, int32_t y, double bgScale) {
  return {AntViewCoordinate(x, bgScale), AntViewCoordinate(y, bgScale)};
}

// A view coordinate in page units, truncated toward zero; values past the 32-bit range (a zero
// drawing scale) are held at its ends.
inline int32_t AntPageCoordinate(double view, double bgScale) {
  const double page = std::trunc(view * kAntTwipsPerInch / (bgScale * kAntPointsPerInch));
  if (std::isnan(page)) return 0;
  return static_cast<int32_t>(std::clamp(page, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                         static_cast<double>(std::numeric_limits<int32_t>::max())));
}
