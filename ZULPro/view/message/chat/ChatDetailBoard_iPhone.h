#pragma once
// The chat screen of one conversation. What stands of it so far: the conversation it is opened on,
// whose name is its title, and whether it was presented in a stack of its own; the messages, the
// input panel and sending are not built yet.

#include <memory>

#include "oskit/board/Board.h"

class XJConversation;

class ChatDetailBoard_iPhone : public oskit::board::Board {
    OSKIT_CLASS(ChatDetailBoard_iPhone, oskit::board::Board)

public:
    const std::shared_ptr<XJConversation>& conversation() const { return conversation_; }
    void setConversation(std::shared_ptr<XJConversation> conversation) { conversation_ = std::move(conversation); }
    bool presentModel() const { return presentModel_; }
    void setPresentModel(bool on) { presentModel_ = on; }

    void onCreateViews() override;

private:
    std::shared_ptr<XJConversation> conversation_;
    bool presentModel_ = false;
};
