/*
 * Gives callers one process-wide microphone, built on the first call.
 */
#include "oskit/device/AudioInputDevice.h"

namespace oskit::device {

AudioInputDevice& AudioInputDevice::shared() {
  static AudioInputDevice device;
  return device;
}

}  // namespace oskit::device
