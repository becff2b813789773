#pragma once
// The plain one-button alerts of the voice recorder and player.

#include <optional>
#include <string>

class VoiceAlert {
public:
    static void show(const std::string& title, const std::optional<std::string>& message, const std::string& button);
    // A text of the app's localisation.
    static std::string L(const std::string& key);
};
