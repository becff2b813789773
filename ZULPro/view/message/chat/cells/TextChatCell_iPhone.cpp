/*
 * Shows a text message in one rich label, measured and placed anew on each bind. The text goes
 * through emoticon replacement for display only; Copy arrives as a signal from the base cell and
 * takes the text from the message instead of the label.
 */
#include "ZULPro/view/message/chat/cells/TextChatCell_iPhone.h"

#include "ZULPro/view/message/chat/cells/MessageCellMenu.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/input/NSStringEmojiReplace.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/ui/UIPasteboard.h"

using namespace oskit::ui;

TextChatCell_iPhone::TextChatCell_iPhone(UITableViewCellStyle style, std::string reuseIdentifier)
    : BaseMessageCell_iPhone(style, std::move(reuseIdentifier)), label_(std::make_shared<UIRichLabel>())
{
    setBackgroundColor(UIColor::clearColor());
    ChatCellFrame::styleMessageLabel(*label_);
    label_->setTag(0);
    label_->setOpaque(false);
    label_->setClipsToBounds(true);
    contentView()->addSubview(label_);
    // Copy is the one menu action the cell does itself.
    handleUISignal(BaseMessageCell_iPhone::staticClassName(), SIGNAL_COPYMENU, [this](UISignal&) { copyText(); });
}

void TextChatCell_iPhone::setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame)
{
    BaseMessageCell_iPhone::setMessageFrame(frame);
    if (!frame || !frame->message()) return;
    // Handed over on each bind, so a link delegate given to the cell after construction reaches
    // the label with the next row.
    label_->setDelegate(linkDelegate());
    const auto& model = *frame->message();
    const auto content = frame->contentF();
    const bool outgoing = model.type() == 1;
    // With the content starting at 60, outgoing text begins at 70 and incoming text at 80.
    const double x = content.minX() + (outgoing ? 10 : 20);
    label_->setTextColor(outgoing ? UIColor::whiteColor() : UIColor::blackColor());
    if (model.showType() != Message::SHOW_TEXT) return;
    // Style and text must both be in place before the label is measured.
    ChatCellFrame::styleMessageLabel(*label_);
    label_->setText(NSStringEmojiReplace::faceReplace(model.content()).value_or(""));
    const auto size = label_->preferredSizeWithMaxWidth(MultimediaManager::maxBubbleWidth() - 20);
    // The label is 20 higher than its text: a measured height of 18 gives 38.
    label_->setFrame(CGRectMake(x, content.minY(), size.width, size.height + 20));
}

bool TextChatCell_iPhone::canPerformAction(const std::string& action) const
{
    // The one kind here that offers Copy, and its Forward does not depend on the file permission.
    static const MessageCellMenu menu{true, MessageCellMenu::Forward::yes, true, true, true, true};
    return menu.offers(*this, action);
}

void TextChatCell_iPhone::copyText()
{
    // The cell may hold no row when the signal arrives; the pasteboard is then left as it is.
    const auto& frame = messageFrame();
    if (!frame || !frame->message()) return;
    UIPasteboard::generalPasteboard().setString(frame->message()->content().value_or(""));
}
