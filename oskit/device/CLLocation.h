#pragma once
// A position as the location services report it; a negative accuracy marks an invalid one.

namespace oskit::device {

struct CLLocation {
  double latitude = 0;
  double longitude = 0;
  double horizontalAccuracy = -1;
};

// The platform's accuracy constants, in metres.
inline constexpr double kCLLocationAccuracyBest = -1;
inline constexpr double kCLLocationAccuracyHundredMeters = 100;

}  // namespace oskit::device
