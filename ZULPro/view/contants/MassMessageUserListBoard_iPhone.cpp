#include "ZULPro/view/contants/MassMessageUserListBoard_iPhone.h"

#include "IMSDK/model/XJMessage.h"
#include "oskit/ui/UIColor.h"

void MassMessageUserListBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    setTitleString(normalMessage_ ? normalMessage_->subject().value_or("") : "");
}
