#include "ZULPro/view/contants/ChatSettingBoard_iPhone.h"

#include "IMSDK/model/XJUser.h"
#include "oskit/ui/UIColor.h"

void ChatSettingBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    setTitleString(user_ ? user_->name().value_or("") : "");
}
