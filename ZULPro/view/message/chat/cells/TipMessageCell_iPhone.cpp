/*
 * Shows a tip line in a rounded grey label made once; each bind only swaps the text and frame
 * taken from the layout record.
 */
#include "ZULPro/view/message/chat/cells/TipMessageCell_iPhone.h"

#include "ZULPro/common/AppLook.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"

using namespace oskit::ui;

TipMessageCell_iPhone::TipMessageCell_iPhone(UITableViewCellStyle style, std::string reuseIdentifier)
    : UITableViewCell(style, std::move(reuseIdentifier))
{
    setBackgroundColor(UIColor::clearColor());
    tipLabel_ = std::make_shared<UILabel>();
    tipLabel_->setTag(0);
    tipLabel_->setTextAlignment(NSTextAlignment::center);
    tipLabel_->setTextColor(UIColor::blackColor());
    // Drawn a point smaller than it is measured, which leaves a margin in the grey box.
    tipLabel_->setFont(UIFont::systemFontOfSize(13));
    tipLabel_->setBackgroundColor(AppLook::deviceColor(230 / 255.0, 230 / 255.0, 230 / 255.0));
    tipLabel_->layer().cornerRadius = 7;
    // The rounded corners need the clipping, or the grey background would be drawn square.
    tipLabel_->setClipsToBounds(true);
    contentView()->addSubview(tipLabel_);
}

void TipMessageCell_iPhone::setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame)
{
    messageFrame_ = frame;
    // A null frame empties the label and shrinks it to a zero rectangle, so no earlier tip stays
    // visible.
    tipLabel_->setText(frame ? frame->tip().value_or("") : "");
    tipLabel_->setFrame(frame ? frame->tipF() : CGRect{});
}
