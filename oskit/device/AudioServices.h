#pragma once
// System sounds and the vibration, which is the system sound 4095. An app's own short sound file
// becomes a system sound of its own number. Records every sound played.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace oskit::device {

using SystemSoundID = std::uint32_t;
inline constexpr SystemSoundID kSystemSoundID_Vibrate = 4095;

class AudioServices {
 public:
  static void AudioServicesPlaySystemSound(SystemSoundID sound);
  // False, with the number untouched, when the file holds no sound that can be decoded.
  static bool AudioServicesCreateSystemSoundID(const std::string& path, SystemSoundID& sound);
  // The file a created sound plays; absent for the system's own sounds.
  static std::optional<std::string> fileOfSystemSound(SystemSoundID sound);
  static const std::vector<SystemSoundID>& playedSystemSounds();
  static void reset();
};

}  // namespace oskit::device
