#pragma once
// One @-mention of the chat input: its characters in the real text ("@", the name, a blank) and
// what goes into the message's @ item when the text is sent.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "oskit/ui/NSAttributedString.h"

class InputAttachItem {
public:
    // The whole group's mention.
    static constexpr const char* ALL_MEMBERS_CONTENT = "00000000;全体成员";

    std::int64_t attachType = 0;
    std::string name;                // "@" + member name + blank
    std::optional<std::string> uid;  // unset for the whole group
    std::string content;             // "<user id>;<name>"
    oskit::ui::NSRange range;        // in the real text

    std::size_t end() const { return range.location + range.length; }

    // The user id and name of a mention's content ("id;name"); absent when the second field is
    // missing, as in an @ item a sender made up.
    static std::optional<std::pair<std::string, std::string>> userOfContent(const std::string& content);
};
