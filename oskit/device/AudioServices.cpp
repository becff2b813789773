/*
 * Keeps two process-wide records: the sounds played, in order, and the files behind created sound
 * numbers. Creating a sound fills the second; playing one just appends its number to the first,
 * without looking it up.
 */
#include "oskit/device/AudioServices.h"

#include <map>

#include "oskit/device/AudioFileCodec.h"

namespace oskit::device {

namespace {
std::vector<SystemSoundID>& playedSounds() {
  static std::vector<SystemSoundID> sounds;
  return sounds;
}
// Created sounds are numbered from here, above the system's own.
constexpr SystemSoundID kFirstCreatedSound = 0x10000;
std::map<SystemSoundID, std::string>& createdFiles() {
  static std::map<SystemSoundID, std::string> files;
  return files;
}
}  // namespace

void AudioServices::AudioServicesPlaySystemSound(SystemSoundID sound) { playedSounds().push_back(sound); }
const std::vector<SystemSoundID>& AudioServices::playedSystemSounds() { return playedSounds(); }
bool AudioServices::AudioServicesCreateSystemSoundID(const std::string& path, SystemSoundID& sound) {
  if (!AudioFileCodec::decodeMono(path)) return false;
  // Entries are never erased, so the map's size gives an unused number: the first file gets 65536,
  // the second 65537.
  sound = kFirstCreatedSound + static_cast<SystemSoundID>(createdFiles().size());
  createdFiles()[sound] = path;
  return true;
}

std::optional<std::string> AudioServices::fileOfSystemSound(SystemSoundID sound) {
  auto it = createdFiles().find(sound);
  if (it == createdFiles().end()) return std::nullopt;
  return it->second;
}

// Created sounds stay, so numbers handed out earlier still find their files.
void AudioServices::reset() { playedSounds().clear(); }

}  // namespace oskit::device
