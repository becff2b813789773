#pragma once
// A custom application card: icon, title and line from the card's XML, and a target whose type
// decides what a tap does: 1 raises SIGNAL_URLCLICK with the card's data (the chat screen opens
// it in the app's web page), 2 and 3 open the target outside the app once the user agrees (2
// escaped, and only what the system can open), any other type does nothing.

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <string>

#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/MessageCardViews.h"

class ExtAppChatCell_iPhone : public BaseMessageCell_iPhone {
    OSKIT_CLASS(ExtAppChatCell_iPhone, BaseMessageCell_iPhone)

public:
    // "signal.ExtAppChatCell_iPhone.SIGNAL_URLCLICK", object: the card data (Json::Value).
    static const std::string& SIGNAL_URLCLICK();

    ExtAppChatCell_iPhone(oskit::ui::UITableViewCellStyle style, std::string reuseIdentifier);

    void setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame) override;
    bool canPerformAction(const std::string& action) const override;
    void tapAction();

    std::int64_t target_type() const { return target_type_; }
    const Json::Value& extDataDict() const { return extDataDict_; }
    const std::shared_ptr<oskit::ui::UIImageView>& iconImageView() const { return card_.icon; }
    const std::shared_ptr<oskit::ui::UILabel>& titleLabel() const { return card_.firstLine; }
    const std::shared_ptr<oskit::ui::UILabel>& descLabel() const { return card_.secondLine; }
    const std::string& urlStr() const { return urlStr_; }

private:
    MessageCardViews card_;
    std::int64_t target_type_ = 0;
    Json::Value extDataDict_{Json::objectValue};
    std::string urlStr_;
};
