#pragma once
// What a custom application card shows and where a tap on it leads, read from the card XML of a
// custom message: the entry "custom_data" when the document has one, else the document itself.
// On this device "target_type_mobile" and "target_mobile" of the JSON text "ext" take the place
// of "target_type" and "target"; "[webserver]" in the icon and the target stands for the
// company's web server.

#include <json/value.h>

#include <cstdint>
#include <optional>
#include <string>

struct ExtAppChatCard {
    // Nothing when the text is no card (see MessageCardXml).
    static std::optional<ExtAppChatCard> fromXML(const std::string& text, const std::string& webserver);

    Json::Value data{Json::objectValue};  // handed on with a tap that opens the card in the app
    std::string title;
    std::string desc;
    std::string iconURL;  // percent-escaped
    std::string target;
    std::int64_t targetType = 0;
};
