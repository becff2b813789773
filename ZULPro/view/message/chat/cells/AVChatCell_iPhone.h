#pragma once
// The record of an audio or video call: the call's summary beside a telephone or camera icon, in
// red, filling the bubble.

#include <memory>
#include <string>

#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "oskit/ui/UIButton.h"

class AVChatCell_iPhone : public BaseMessageCell_iPhone {
    OSKIT_CLASS(AVChatCell_iPhone, BaseMessageCell_iPhone)

public:
    AVChatCell_iPhone(oskit::ui::UITableViewCellStyle style, std::string reuseIdentifier);

    void setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame) override;
    bool canPerformAction(const std::string& action) const override;

    const std::shared_ptr<oskit::ui::UIButton>& button() const { return button_; }

private:
    std::shared_ptr<oskit::ui::UIButton> button_;
};
