/*
 * Fills a fixed set of card views from the XML held in the name of the message's first attachment.
 * Each new row first clears what the previous one left, then parses the card and stores its
 * target, type and data. A tap reads only those stored values, so display and action stay on the
 * same row.
 */
#include "ZULPro/view/message/chat/cells/ExtAppChatCell_iPhone.h"

#include "IMSDK/model/XJAttach.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/UIImageViewXJIM.h"
#include "ZULPro/view/message/chat/cells/ExtAppChatCard.h"
#include "ZULPro/view/message/chat/cells/MessageCellMenu.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIImageDownloadCache.h"
#include "oskit/ui/UITapGestureRecognizer.h"

using namespace oskit::ui;

const std::string& ExtAppChatCell_iPhone::SIGNAL_URLCLICK()
{
    static const std::string name = UISignal::signalName("ExtAppChatCell_iPhone", "SIGNAL_URLCLICK");
    return name;
}

ExtAppChatCell_iPhone::ExtAppChatCell_iPhone(UITableViewCellStyle style, std::string reuseIdentifier)
    : BaseMessageCell_iPhone(style, std::move(reuseIdentifier))
{
    setBackgroundColor(UIColor::clearColor());
    card_.addTo(*contentView());
    // The tap belongs to the bubble's image view, which must be told to take touches. The whole
    // bubble reacts, not just the icon and the lines.
    contentBtn()->setUserInteractionEnabled(true);
    contentBtn()->addGestureRecognizer(std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { tapAction(); }));
}

void ExtAppChatCell_iPhone::setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame)
{
    BaseMessageCell_iPhone::setMessageFrame(frame);
    if (!frame || !frame->message()) return;
    // A message without its item, or with no card in it, shows an empty card that does nothing.
    target_type_ = 0;
    extDataDict_ = Json::Value(Json::objectValue);
    urlStr_.clear();
    card_.firstLine->setText({});
    card_.secondLine->setText({});
    card_.icon->setImage(UIImage::imageNamed("UndownloadImage"));
    // Placed before the card is read, so an empty card also gets its frames and colours. Message
    // type 1 is the outgoing direction.
    card_.place(frame->contentF(), frame->message()->type() == 1);
    const auto& items = frame->message()->fileArray();
    if (items.empty()) return;
    // An absent name is passed on as an empty text, and an absent server leaves the marker
    // replaced by nothing.
    const auto card = ExtAppChatCard::fromXML(items.front()->name().value_or(""),
                                              LoginModel::sharedInstance()->webserver().value_or(""));
    if (!card) return;
    extDataDict_ = card->data;
    card_.firstLine->setText(card->title);
    card_.secondLine->setText(card->desc);
    urlStr_ = card->target;
    target_type_ = card->targetType;
    // Without an icon address no download starts and the placeholder set above stays.
    if (!card->iconURL.empty()) {
        UIImageDownloadCache::shared().loadImage_intoImageView_placeholder(card->iconURL, card_.icon,
                                                                          UIImage::imageNamed("UndownloadImage"));
    }
}

bool ExtAppChatCell_iPhone::canPerformAction(const std::string& action) const
{
    // One menu description serves all cells of this class; what depends on the row is asked of the
    // cell passed to offers.
    static const MessageCellMenu menu{false, MessageCellMenu::Forward::yes, true, true, false, true};
    return menu.offers(*this, action);
}

void ExtAppChatCell_iPhone::tapAction()
{
    switch (target_type_) {
    case 1:
        // The dictionary goes out as it was parsed: the mobile overrides and the filled-in web
        // server are in urlStr_ and target_type_, not in this data.
        sendUISignal("SIGNAL_URLCLICK", extDataDict_);
        break;
    case 2: {
        // The same escaped text is tested and then opened, so the system's answer applies to
        // exactly the address the user is asked about.
        const std::string escaped = UIImageViewXJIM::percentEscaped(urlStr_);
        if (UIApplication::sharedApplication().canOpenURL(escaped)) confirmOpening(escaped);
        break;
    }
    case 3:
        // Here the target is used as the card gave it, with no escaping and no question to the
        // system; only an empty one is dropped.
        if (!urlStr_.empty()) confirmOpening(urlStr_);
        break;
    default:
        break;
    }
}
