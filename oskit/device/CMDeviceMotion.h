#pragma once
// One device-motion sample: the gravity vector in the phone's axes (in g; x to the right edge,
// y to the top edge, z out of the screen) and when it was measured (seconds on the oskit clock).
namespace oskit::device {

struct CMAcceleration {
  double x = 0;
  double y = 0;
  double z = 0;
};

struct CMDeviceMotion {
  CMAcceleration gravity;
  CMAcceleration userAcceleration;
  double timestamp = 0;
};

}  // namespace oskit::device
