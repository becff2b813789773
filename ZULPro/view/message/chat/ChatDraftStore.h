#pragma once
// The drafts of the chats, kept in the user defaults under "<conversation id>_<user id>_<company
// id>" of the signed-in account; the value is the chat input's wire text, empty for no draft.

#include <optional>
#include <string>

class ChatDraftStore {
public:
    static std::string keyFor(const std::string& conversationID);
    static std::optional<std::string> draftOf(const std::string& key);
    static void setDraft(const std::string& key, const std::string& text);
};
