#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"

#include "IMSDK/model/XJConversation.h"
#include "oskit/ui/UIColor.h"

void ChatDetailBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    setTitleString(conversation_ ? conversation_->name().value_or("") : "");
}
