#include "ZULPro/view/contants/ChatGroupSettingBoard_iPhone.h"

#include "IMSDK/model/XJGroup.h"
#include "oskit/ui/UIColor.h"

void ChatGroupSettingBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    setTitleString(group_ ? group_->name().value_or("") : "");
}
