/*
 * Shows a place using the shared card views and remembers the row's message for the tap. The
 * location text is the name of the first attachment, parsed anew for each row. The icon and the
 * tap handlers are the same for every row, so the constructor sets them once and setMessageFrame
 * changes only the texts, frames and colours.
 */
#include "ZULPro/view/message/chat/cells/LocationChatCell_iPhone.h"

#include "IMSDK/model/XJAttach.h"
#include "ZULPro/view/message/chat/cells/MessageCellMenu.h"
#include "ZULPro/view/message/chat/model/ChatCellFrame.h"
#include "ZULPro/view/message/chat/model/Message.h"
#include "ZULPro/view/message/location/ReceivedLocation.h"
#include "oskit/foundation/Localization.h"

using namespace oskit::ui;

const std::string& LocationChatCell_iPhone::SIGNAL_LOCATION_CLICK()
{
    static const std::string name = UISignal::signalName("LocationChatCell_iPhone", "SIGNAL_LOCATION_CLICK");
    return name;
}

LocationChatCell_iPhone::LocationChatCell_iPhone(UITableViewCellStyle style, std::string reuseIdentifier)
    : BaseMessageCell_iPhone(style, std::move(reuseIdentifier))
{
    setBackgroundColor(UIColor::clearColor());
    card_.icon->setImage(UIImage::imageNamed("Location_display"));
    card_.addTo(*contentView());
    // Only the icon and the two lines react; a tap on the bubble beside them does not reach
    // tapAction.
    card_.tappable([this] { tapAction(); });
}

void LocationChatCell_iPhone::setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame)
{
    BaseMessageCell_iPhone::setMessageFrame(frame);
    if (!frame || !frame->message()) return;
    // Held by the cell because the tap comes later and sends the message itself, not the parsed
    // place.
    msg_ = frame->message();
    const auto& items = msg_->fileArray();
    // The text is the sender's: a field it lacks shows empty, never read past its end.
    const auto location = ReceivedLocation::fromText(items.empty() ? std::string() : items.front()->name().value_or(""));
    card_.secondLine->setText(location.address);
    // A place without a name gets the localized general title, while a missing address just leaves
    // the second line empty. The replacement is for display only and is not written to the
    // message.
    card_.firstLine->setText(location.name.empty() ? oskit::Localization::localizedString("Sharing location") : location.name);
    card_.place(frame->contentF(), msg_->type() == 1);
}

bool LocationChatCell_iPhone::canPerformAction(const std::string& action) const
{
    static const MessageCellMenu menu{false, MessageCellMenu::Forward::yes, true, true, true, true};
    return menu.offers(*this, action);
}

void LocationChatCell_iPhone::tapAction()
{
    sendUISignal("SIGNAL_LOCATION_CLICK", msg_);
}
