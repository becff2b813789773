#pragma once
// An application card (an announcement): icon, title and line from the card's XML. A tap opens
// the card's link outside the app once the user agrees.

#include <memory>
#include <string>

#include "ZULPro/view/message/chat/cells/BaseMessageCell_iPhone.h"
#include "ZULPro/view/message/chat/cells/MessageCardViews.h"

class AppChatCell_iPhone : public BaseMessageCell_iPhone {
    OSKIT_CLASS(AppChatCell_iPhone, BaseMessageCell_iPhone)

public:
    AppChatCell_iPhone(oskit::ui::UITableViewCellStyle style, std::string reuseIdentifier);

    void setMessageFrame(const std::shared_ptr<ChatCellFrame>& frame) override;
    bool canPerformAction(const std::string& action) const override;
    void tapAction();

    const std::shared_ptr<oskit::ui::UIImageView>& locImageView() const { return card_.icon; }
    const std::shared_ptr<oskit::ui::UILabel>& locationName() const { return card_.firstLine; }
    const std::shared_ptr<oskit::ui::UILabel>& locationInfo() const { return card_.secondLine; }
    const std::string& urlStr() const { return urlStr_; }

private:
    MessageCardViews card_;
    std::string urlStr_;
};
