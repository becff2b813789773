#pragma once
// Which way up a captured picture is turned. The numbers match the status bar's orientation:
// 3 and 4 are the two landscapes, with the home button on the right and on the left.
namespace oskit::device {

enum class AVCaptureVideoOrientation : long { portrait = 1, portraitUpsideDown = 2, landscapeRight = 3, landscapeLeft = 4 };

}  // namespace oskit::device
