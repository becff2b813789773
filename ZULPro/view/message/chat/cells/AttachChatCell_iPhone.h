#pragma once
// A file message: one file row (the attachment screen's file cell) per file, 95 points high,
// stacked in the bubble; each row follows its own transfer until the cell leaves the screen.

#include <cstdint>
#include <memory>
#include <string>

#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"

class AttachCell_iPhone;
class XJAttach;

class AttachChatCell_iPhone : public BaseMessageCell_iPhone {
    OSKIT_CLASS(AttachChatCell_iPhone, BaseMessageCell_iPhone)

public:
    static constexpr double FILE_ROW_HEIGHT = 95;

    AttachChatCell_iPhone(oskit::ui::UITableViewCellStyle style, std::string reuseIdentifier);

    void setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame) override;
    bool canPerformAction(const std::string& action) const override;
    void leaveFromTableView() override;

    // A file row for an item, as file and mixed rows show one; direction 1 outgoing, 0 incoming.
    static std::shared_ptr<AttachCell_iPhone> fileCard(const std::shared_ptr<XJAttach>& item, oskit::ui::CGRect frame,
                                                       long tag, std::int32_t direction);
    // The file rows among the views stop following their transfers.
    static void stopFollowingTransfers(const oskit::ui::UIView& content);
};
