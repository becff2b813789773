#pragma once

#include <optional>
#include <string>

class XJColloect;
class XJMessage;

// Takes the items out of the XTF content of a received message or of a favourite and stores one
// attachment row per item, so that lists and searches find files, mentions and cards without
// reading the content again.
class XJMsgContentParser {
public:
    // Writes the message's rows and fills what its items say of it (plain text, location,
    // mention of the signed-in user). False only for an outgoing custom message to several
    // receivers, which is not kept.
    static bool parseMsgContent(XJMessage& msg);
    // Writes the favourite's rows once: a favourite whose rows are stored already gets none.
    static void parseCollectContent(XJColloect& collect);

    // Ids as the store keeps them: lower-cased, so that letter case never tells two apart.
    static bool sameID(const std::optional<std::string>& a, const std::optional<std::string>& b);
};
