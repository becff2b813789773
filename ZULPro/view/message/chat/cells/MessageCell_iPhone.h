#pragma once
// A message that mixes items: runs of text with emoticons and @-mentions, pictures, the quote of
// a reply, and every other item as a file card, stacked in the bubble in the message's order.
// Every view is placed on the frame its layout record reserved for that piece, so the row's
// height and what the cell draws always agree. A tap on a picture raises SIGNAL_IMAGE_CLICK with
// its item, a tap on the quote SIGNAL_REPLY_CLICK with the row's message.

#include <memory>
#include <string>

#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/ReplayLabel_iPhone.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "oskit/board/BoardImageView.h"

class XJAttach;

class MessageCell_iPhone : public BaseMessageCell_iPhone {
    OSKIT_CLASS(MessageCell_iPhone, BaseMessageCell_iPhone)

public:
    // "signal.MessageCell_iPhone.SIGNAL_IMAGE_CLICK", object: the picture's std::shared_ptr<XJAttach>.
    static const std::string& SIGNAL_IMAGE_CLICK();
    // "signal.MessageCell_iPhone.SIGNAL_REPLY_CLICK", object: the row's std::shared_ptr<Message>.
    static const std::string& SIGNAL_REPLY_CLICK();

    MessageCell_iPhone(oskit::ui::UITableViewCellStyle style, std::string reuseIdentifier);

    void setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame) override;
    bool canPerformAction(const std::string& action) const override;
    void leaveFromTableView() override;

    std::shared_ptr<oskit::ui::UIRichLabel> createEmojiLabel();
    std::shared_ptr<ReplayLabel_iPhone> createReplyLabel();
    // The picture whose view carries the tag was tapped.
    void onClickImage(long tag);
    void onClickReplyMsg();

    const std::shared_ptr<oskit::ui::UIRichLabel>& currentlabel() const { return currentlabel_; }
    const std::shared_ptr<ReplayLabel_iPhone>& rMsgLabel() const { return rMsgLabel_; }

private:
    void showText(const ChatCellFrame::Piece& piece, const oskit::ui::UIColor& color);
    void showReply(const ChatCellFrame& frame, const ChatCellFrame::Piece& piece, const oskit::ui::UIColor& color);
    void showPicture(const XJAttach& item, const ChatCellFrame::Piece& piece);

    std::shared_ptr<oskit::ui::UIRichLabel> currentlabel_;
    std::shared_ptr<ReplayLabel_iPhone> rMsgLabel_;
};
