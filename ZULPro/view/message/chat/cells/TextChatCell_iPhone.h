#pragma once
// A text message: its text with inline emoticons, @-mentions, #-topics and tappable links in one
// rich label on the bubble. Copy puts the text as the message holds it on the pasteboard.

#include <memory>
#include <string>

#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "oskit/ui/UIRichLabel.h"

class TextChatCell_iPhone : public BaseMessageCell_iPhone {
    OSKIT_CLASS(TextChatCell_iPhone, BaseMessageCell_iPhone)

public:
    TextChatCell_iPhone(oskit::ui::UITableViewCellStyle style, std::string reuseIdentifier);

    void setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame) override;
    bool canPerformAction(const std::string& action) const override;

    const std::shared_ptr<oskit::ui::UIRichLabel>& label() const { return label_; }

private:
    void copyText();

    std::shared_ptr<oskit::ui::UIRichLabel> label_;
};
