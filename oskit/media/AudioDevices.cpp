/*
 * Keeps one process-wide audio device under a mutex, making a NullAudioDevice when asked while
 * none is installed and handing out that same one until another is installed.
 */
#include "oskit/media/AudioDevice.h"

#include <mutex>

#include "oskit/media/NullAudioDevice.h"

namespace oskit {

namespace {
std::mutex installedMutex;
std::shared_ptr<AudioDevice> installed;
}  // namespace

std::shared_ptr<AudioDevice> AudioDevices::current()
{
    std::lock_guard lock(installedMutex);
    if (!installed) {
        installed = std::make_shared<NullAudioDevice>();
    }
    return installed;
}

void AudioDevices::install(std::shared_ptr<AudioDevice> device)
{
    std::lock_guard lock(installedMutex);
    installed = std::move(device);
}

}  // namespace oskit
