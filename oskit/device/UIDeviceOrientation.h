#pragma once
// How the phone is held. Landscape left (3) has the home button on the right, so its number
// matches the status bar's and the camera's landscape right.
namespace oskit::device {

enum class UIDeviceOrientation : long {
  unknown = 0,
  portrait = 1,
  portraitUpsideDown = 2,
  landscapeLeft = 3,
  landscapeRight = 4,
  faceUp = 5,
  faceDown = 6,
};

}  // namespace oskit::device
