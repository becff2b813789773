#pragma once
// What an application card (an announcement) shows: its title and line, its icon's address and
// its link, each read only when the card's XML has it as a text.

#include <optional>
#include <string>

struct AppChatCard {
    // Nothing when the text is no card (see MessageCardXml).
    static std::optional<AppChatCard> fromXML(const std::string& text);

    std::string title;
    std::string desc;
    std::string icon;
    std::string url;
};
