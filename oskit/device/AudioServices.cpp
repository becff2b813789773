#include "oskit/device/AudioServices.h"

namespace oskit::device {

namespace {
std::vector<SystemSoundID>& played() {
  static std::vector<SystemSoundID> sounds;
  return sounds;
}
}  // namespace

void AudioServices::AudioServicesPlaySystemSound(SystemSoundID sound) { played().push_back(sound); }
const std::vector<SystemSoundID>& AudioServices::playedSystemSounds() { return played(); }
void AudioServices::reset() { played().clear(); }

}  // namespace oskit::device
