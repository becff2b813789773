#pragma once
// The chat's own sounds, made by code into the bundle folder at build time: the new-message
// chime "NewMsg.caf" and the ring tone of a call being placed, "calling.mp3".

#include <filesystem>

class VoiceSounds {
public:
    static constexpr const char* NEW_MESSAGE_FILE = "NewMsg.caf";
    static constexpr const char* CALLING_FILE = "calling.mp3";
    static constexpr int SAMPLE_RATE = 22050;

    // False when a file cannot be written.
    static bool writeInto(const std::filesystem::path& folder);
};
