#pragma once
// A sign message the reader has not confirmed yet: a prompt to open it, whose tap raises
// SIGNAL_TEXT_CLICK with the row's layout record (the chat screen asks for the password first).

#include <memory>
#include <string>

#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "oskit/ui/UIRichLabel.h"

class ConfirmChatCell_iPhone : public BaseMessageCell_iPhone {
    OSKIT_CLASS(ConfirmChatCell_iPhone, BaseMessageCell_iPhone)

public:
    // "signal.ConfirmChatCell_iPhone.SIGNAL_TEXT_CLICK"
    static const std::string& SIGNAL_TEXT_CLICK();

    ConfirmChatCell_iPhone(oskit::ui::UITableViewCellStyle style, std::string reuseIdentifier);

    void setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame) override;
    bool canPerformAction(const std::string& action) const override;
    void onClick();

    const std::shared_ptr<oskit::ui::UIRichLabel>& label() const { return label_; }

private:
    void styleLabel();

    std::shared_ptr<oskit::ui::UIRichLabel> label_;
};
