#pragma once
// A shared location: the map icon, the place name and the address, read field by field from the
// sender's location text. A tap raises SIGNAL_LOCATION_CLICK with the row's message.

#include <memory>
#include <string>

#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/MessageCardViews.h"

class Message;

class LocationChatCell_iPhone : public BaseMessageCell_iPhone {
    OSKIT_CLASS(LocationChatCell_iPhone, BaseMessageCell_iPhone)

public:
    // "signal.LocationChatCell_iPhone.SIGNAL_LOCATION_CLICK"
    static const std::string& SIGNAL_LOCATION_CLICK();

    LocationChatCell_iPhone(oskit::ui::UITableViewCellStyle style, std::string reuseIdentifier);

    void setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame) override;
    bool canPerformAction(const std::string& action) const override;
    void tapAction();

    const std::shared_ptr<oskit::ui::UIImageView>& locImageView() const { return card_.icon; }
    const std::shared_ptr<oskit::ui::UILabel>& locationName() const { return card_.firstLine; }
    const std::shared_ptr<oskit::ui::UILabel>& locationInfo() const { return card_.secondLine; }
    const std::shared_ptr<Message>& msg() const { return msg_; }

private:
    MessageCardViews card_;
    std::shared_ptr<Message> msg_;
};
