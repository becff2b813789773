#pragma once
// A tip row of the chat screen: one centred grey line between the messages (a member joined, a
// message was recalled ...), placed on its layout record's tip frame. No menu, avatar or
// selection. Main thread only.

#include <memory>
#include <string>

#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITableViewCell.h"

class ChatCellFrame;

class TipMessageCell_iPhone : public oskit::ui::UITableViewCell {
    OSKIT_CLASS(TipMessageCell_iPhone, oskit::ui::UITableViewCell)

public:
    static constexpr const char* REUSE_IDENTIFIER = "chatTipcell";

    TipMessageCell_iPhone(oskit::ui::UITableViewCellStyle style, std::string reuseIdentifier);

    void setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame);
    const std::shared_ptr<ChatCellFrame>& messageFrame() const { return messageFrame_; }
    const std::shared_ptr<oskit::ui::UILabel>& tipLabel() const { return tipLabel_; }

private:
    std::shared_ptr<ChatCellFrame> messageFrame_;
    std::shared_ptr<oskit::ui::UILabel> tipLabel_;
};
