/*
 * Fills a card view from the XML carried in the name of the message's first attachment.
 * setMessageFrame lets the base lay out the row, blanks and places the card, then parses the XML
 * and fills the card in. The link it keeps in urlStr_ is what tapAction later opens through the
 * base's confirmOpening.
 */
#include "ZULPro/view/message/chat/cells/AppChatCell_iPhone.h"

#include "IMSDK/model/XJAttach.h"
#include "ZULPro/view/message/chat/cells/AppChatCard.h"
#include "ZULPro/view/message/chat/cells/MessageCellMenu.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIImageDownloadCache.h"

using namespace oskit::ui;

AppChatCell_iPhone::AppChatCell_iPhone(UITableViewCellStyle style, std::string reuseIdentifier)
    : BaseMessageCell_iPhone(style, std::move(reuseIdentifier))
{
    setBackgroundColor(UIColor::clearColor());
    card_.addTo(*contentView());
    // The handler reads urlStr_ at the time of the tap, so setting it once here serves whatever
    // row the reused cell shows.
    card_.tappable([this] { tapAction(); });
}

void AppChatCell_iPhone::setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame)
{
    BaseMessageCell_iPhone::setMessageFrame(frame);
    if (!frame || !frame->message()) return;
    // A row without a card shows an empty one: nothing of the previous row stays.
    card_.firstLine->setText({});
    card_.secondLine->setText({});
    card_.icon->setImage(UIImage::imageNamed("UndownloadImage"));
    urlStr_.clear();
    card_.place(frame->contentF(), frame->message()->type() == 1);
    const auto& items = frame->message()->fileArray();
    // From here on each early return leaves the card blank and urlStr_ empty, which makes a tap do
    // nothing.
    if (items.empty()) return;
    const auto card = AppChatCard::fromXML(items.front()->name().value_or(""));
    if (!card) return;
    card_.firstLine->setText(card->title);
    card_.secondLine->setText(card->desc);
    urlStr_ = card->url;
    // Without an icon address the placeholder set above stays.
    if (!card->icon.empty()) {
        UIImageDownloadCache::shared().loadImage_intoImageView_placeholder(card->icon, card_.icon,
                                                                          UIImage::imageNamed("UndownloadImage"));
    }
}

bool AppChatCell_iPhone::canPerformAction(const std::string& action) const
{
    static const MessageCellMenu menu{false, MessageCellMenu::Forward::yes, true, true, false, true};
    return menu.offers(*this, action);
}

void AppChatCell_iPhone::tapAction()
{
    if (urlStr_.empty() || !UIApplication::sharedApplication().canOpenURL(urlStr_)) return;
    confirmOpening(urlStr_);
}
