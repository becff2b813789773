/*
 * Stacks one file card per attachment inside the bubble. The base call at the top of
 * setMessageFrame removes the previous row's own views and lays out the bubble, whose frame then
 * gives the cards their origin. leaveFromTableView ends the cards' notifications through
 * stopFollowingTransfers; that method and fileCard are static, so they can be used without a cell
 * of this class.
 */
#include "ZULPro/view/message/chat/cells/AttachChatCell_iPhone.h"

#include <string_view>

#include "IMSDK/model/XJAttach.h"
#include "ZULPro/view/message/attach/AttachCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/MessageCellMenu.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/voice/MultimediaManager.h"

using namespace oskit::ui;

AttachChatCell_iPhone::AttachChatCell_iPhone(UITableViewCellStyle style, std::string reuseIdentifier)
    : BaseMessageCell_iPhone(style, std::move(reuseIdentifier))
{
}

void AttachChatCell_iPhone::setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame)
{
    BaseMessageCell_iPhone::setMessageFrame(frame);
    if (!frame || !frame->message()) return;
    const auto& model = *frame->message();
    const auto bubble = contentBtn()->frame();
    const double x = bubble.minX() + (model.type() == 1 ? 2 : 10);
    double y = bubble.minY() + 2;
    const double width = MultimediaManager::maxBubbleWidth() - 1;
    const auto& items = model.fileArray();
    // The cards touch: with the bubble's top at 50 the first starts at 52 and the second at 147.
    // Tags count up from 100, so each card of the row has its own.
    for (std::size_t i = 0; i < items.size(); ++i) {
        contentView()->addSubview(fileCard(items[i], CGRectMake(x, y, width, FILE_ROW_HEIGHT), 100 + long(i), model.type()));
        y += FILE_ROW_HEIGHT;
    }
}

std::shared_ptr<AttachCell_iPhone> AttachChatCell_iPhone::fileCard(const std::shared_ptr<XJAttach>& item, CGRect frame,
                                                                    long tag, std::int32_t direction)
{
    auto card = oskit::board::BoardCell::cell<AttachCell_iPhone>(frame);
    card->setBackgroundColor(UIColor::whiteColor());
    card->layer().cornerRadius = 8;
    card->setTag(tag);
    card->setType(direction);
    card->setData(item);
    return card;
}

void AttachChatCell_iPhone::stopFollowingTransfers(const UIView& content)
{
    for (const auto& view : content.subviews()) {
        // The names are compared by their characters, not by address. A match is what makes the
        // unchecked cast below valid, and only direct subviews are looked at.
        if (std::string_view(view->className()) != AttachCell_iPhone::staticClassName()) continue;
        std::static_pointer_cast<AttachCell_iPhone>(view)->unRegistNotification();
    }
}

bool AttachChatCell_iPhone::canPerformAction(const std::string& action) const
{
    static const MessageCellMenu menu{false, MessageCellMenu::Forward::whenFilesAllowed, true, true, true, true};
    return menu.offers(*this, action);
}

void AttachChatCell_iPhone::leaveFromTableView()
{
    stopFollowingTransfers(*contentView());
}
