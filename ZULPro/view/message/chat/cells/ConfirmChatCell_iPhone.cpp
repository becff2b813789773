/*
 * Keeps one rich-text label for the whole life of the cell and refills it for each row. The base
 * cell takes the layout record first, then the label gets its prompt, its measured size and its
 * place in the bubble from the same record. A tap hands that record on to the chat screen.
 */
#include "ZULPro/view/message/chat/cells/ConfirmChatCell_iPhone.h"

#include "ZULPro/view/message/chat/cells/MessageCellMenu.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UITapGestureRecognizer.h"

using namespace oskit::ui;

const std::string& ConfirmChatCell_iPhone::SIGNAL_TEXT_CLICK()
{
    static const std::string name = UISignal::signalName("ConfirmChatCell_iPhone", "SIGNAL_TEXT_CLICK");
    return name;
}

ConfirmChatCell_iPhone::ConfirmChatCell_iPhone(UITableViewCellStyle style, std::string reuseIdentifier)
    : BaseMessageCell_iPhone(style, std::move(reuseIdentifier)), label_(std::make_shared<UIRichLabel>())
{
    setBackgroundColor(UIColor::clearColor());
    styleLabel();
    // The label outlives the row it shows, so its tag stays below FIRST_ROW_VIEW_TAG, where the
    // tags of views added for a single row begin.
    label_->setTag(0);
    label_->setOpaque(false);
    label_->setClipsToBounds(true);
    label_->setUserInteractionEnabled(true);
    label_->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { onClick(); }));
    contentView()->addSubview(label_);
}

// As the text cell's label, but the prompt shows no emoticons.
void ConfirmChatCell_iPhone::styleLabel()
{
    // Has to come before the two emoji settings, so that they hold whatever the shared style
    // chose.
    ChatCellFrame::styleMessageLabel(*label_);
    label_->setEmojiEnabled(false);
    label_->setCustomEmojiRegex("");
}

void ConfirmChatCell_iPhone::setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame)
{
    BaseMessageCell_iPhone::setMessageFrame(frame);
    if (!frame || !frame->message()) return;
    // Set here and not in the constructor: a weak pointer to the cell needs a shared pointer that
    // already owns it.
    label_->setDelegate(linkDelegate());
    if (frame->message()->showType() != Message::SHOW_UNCONFIRMED_SIGN) return;
    styleLabel();
    label_->setText(oskit::Localization::localizedString("You have a sealed message, click to view"));
    // The label starts 20 in from the bubble's left edge, so the wrap width gives up the same 20:
    // a widest bubble of 240 wraps at 220. Text measured at 180 by 17 then gets a frame of 180 by
    // 37.
    const auto size = label_->preferredSizeWithMaxWidth(MultimediaManager::maxBubbleWidth() - 20);
    const auto content = frame->contentF();
    label_->setFrame(CGRectMake(content.minX() + 20, content.minY(), size.width, size.height + 20));
}

bool ConfirmChatCell_iPhone::canPerformAction(const std::string& action) const
{
    // Recall and Reply only for a row that no longer shows the prompt, which this cell never has.
    static const MessageCellMenu menu{false, MessageCellMenu::Forward::no, false, false, false, true};
    return menu.offers(*this, action);
}

void ConfirmChatCell_iPhone::onClick()
{
    sendUISignal("SIGNAL_TEXT_CLICK", messageFrame());
}
