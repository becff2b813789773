#pragma once
// System sounds and the vibration, which is the system sound 4095. Records every sound played.
#include <cstdint>
#include <vector>

namespace oskit::device {

using SystemSoundID = std::uint32_t;
inline constexpr SystemSoundID kSystemSoundID_Vibrate = 4095;

class AudioServices {
 public:
  static void AudioServicesPlaySystemSound(SystemSoundID sound);
  static const std::vector<SystemSoundID>& playedSystemSounds();
  static void reset();
};

}  // namespace oskit::device
