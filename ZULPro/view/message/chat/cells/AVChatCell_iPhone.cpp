/*
 * Shows a call record as one button laid over the bubble, with the attachment's name as title and
 * an icon for its kind. The base class lays out the row first, and the button then copies the
 * bubble's frame. The image insets are worked out from that width, so the order of steps in
 * setMessageFrame matters.
 */
#include "ZULPro/view/message/chat/cells/AVChatCell_iPhone.h"

#include "IMSDK/model/XJAttach.h"
#include "ZULPro/view/message/chat/cells/MessageCellMenu.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "oskit/ui/UIFont.h"

using namespace oskit::ui;

AVChatCell_iPhone::AVChatCell_iPhone(UITableViewCellStyle style, std::string reuseIdentifier)
    : BaseMessageCell_iPhone(style, std::move(reuseIdentifier)), button_(std::make_shared<UIButton>())
{
    button_->setTitleColor_forState(UIColor::colorWithDisplayP3Red_green_blue_alpha(1.0, 0.2118, 0.1451, 1.0),
                                    UIControlStateNormal);
    button_->titleLabel()->setFont(UIFont::systemFontOfSize(16));
    contentView()->addSubview(button_);
}

void AVChatCell_iPhone::setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame)
{
    BaseMessageCell_iPhone::setMessageFrame(frame);
    if (!frame || !frame->message()) return;
    const auto& model = *frame->message();
    std::int32_t kind = XJAttach::TYPE_AV_AUDIO();
    // With several attachments the last one decides the title and the icon; with none the kind
    // stays audio.
    for (const auto& item : model.fileArray()) {
        button_->setTitle_forState(item->name(), UIControlStateNormal);
        button_->setFrame(contentBtn()->frame());
        kind = item->type();
    }
    const bool audio = kind == XJAttach::TYPE_AV_AUDIO();
    button_->setImage_forState(UIImage::imageNamed(audio ? "av_audio" : "av_video"), UIControlStateNormal);
    const double width = button_->frame().size.width;
    // A wide right inset leaves a narrow strip for the icon. On a 100-point button audio gets 70
    // on the right; outgoing rows end with 10 and 70, others with 20 and 60, so the icon keeps 20
    // points either way, and video 30.
    UIEdgeInsets image = audio ? UIEdgeInsetsMake(10, 0, 10, width - 30) : UIEdgeInsetsMake(13, 0, 13, width - 40);
    if (model.type() == 1) {
        button_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::left);
        image.left = 10;
    } else {
        button_->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::center);
        image.left = 20;
        image.right -= 10;
    }
    button_->setImageEdgeInsets(image);
    button_->setTitleEdgeInsets(UIEdgeInsetsMake(0, 15, 0, 0));
}

bool AVChatCell_iPhone::canPerformAction(const std::string& action) const
{
    static const MessageCellMenu menu{false, MessageCellMenu::Forward::no, true, false, false, false};
    return menu.offers(*this, action);
}
