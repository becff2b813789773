#pragma once

#include <optional>
#include <string>

class XJMessage;

// Whom an announcement speaks for. Its body names an application, but a colleague's changed
// client writes what it likes there; only the sender the server recorded tells who sent it.
class XJAnnouncementSource {
public:
    // The "app_code" an announcement body names, inside "app_data" or under the root; none when
    // the body is not an XML document or names none.
    static std::optional<std::string> bodyAppCode(const std::optional<std::string>& body);

    // The application an announcement (type "3") belongs to: the code its body names, when the
    // server recorded that application itself as the sender and the code is no user's or
    // group's id, nor the key of another kind of conversation. None for any other message,
    // which is then its sender's own.
    static std::optional<std::string> applicationOf(const XJMessage& msg);
};
