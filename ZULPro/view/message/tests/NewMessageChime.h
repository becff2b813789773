#pragma once
// The chat's new-message chime made into the test's bundle folder, and how often it sounded.

#include <algorithm>
#include <filesystem>

#include "ZULPro/view/message/voice/resources/VoiceSounds.h"
#include "oskit/device/AudioServices.h"
#include "oskit/foundation/AppFolders.h"

class NewMessageChime {
public:
    static bool install() { return VoiceSounds::writeInto(oskit::AppFolders::resources()); }

    static std::size_t heard()
    {
        const auto& played = oskit::device::AudioServices::playedSystemSounds();
        return static_cast<std::size_t>(std::count_if(played.begin(), played.end(), [](auto sound) {
            const auto file = oskit::device::AudioServices::fileOfSystemSound(sound);
            return file && std::filesystem::path(*file).filename() == VoiceSounds::NEW_MESSAGE_FILE;
        }));
    }
};
