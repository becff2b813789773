#pragma once
// Clearing one chat's stored history from its settings: the messages and their attachment rows
// go, the conversation's preview is emptied, and an open chat screen is told to reload.

#include <optional>
#include <string>

class ChatHistoryClearing {
public:
    static void clearGroup(const std::optional<std::string>& groupID);
    static void clearUser(const std::optional<std::string>& userID);
    // The chat screen's "notify.ChatDetailBoard_iPhone.MESSAGE_CLEAR"; that screen lives above this library.
    static std::string messageClearNotification();
};
