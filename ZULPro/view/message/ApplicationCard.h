#pragma once
// An application's card, as an application row's name carries it: an XML document whose elements
// (directly, or under "app_data") describe the application. Sender-controlled: every field is
// read only when present as a text.

#include <cstdint>
#include <optional>
#include <string>

struct ApplicationCard {
    // None when the text is not an XML document.
    static std::optional<ApplicationCard> fromXML(const std::string& text);

    std::string app_code;    // public accounts have "gzh" in it
    std::string app_name;
    std::string url_mobile;  // the mobile page
    std::int64_t target_type = 0;  // 1 opens inside the app
    std::optional<std::string> icon;
    std::string title;
    std::string ext;  // a JSON text; a public account's id, department and Base64 introduction

    bool isPublicAccount() const { return app_code.find("gzh") != std::string::npos; }
};
