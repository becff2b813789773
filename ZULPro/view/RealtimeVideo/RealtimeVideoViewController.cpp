#include "ZULPro/view/RealtimeVideo/RealtimeVideoViewController.h"

#include "IMSDK/model/XJUser.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UILabel.h"

RealtimeVideoViewController::RealtimeVideoViewController(int mode, std::shared_ptr<XJUser> user, bool isCreate)
    : mode_(mode), user_(std::move(user)), isCreate_(isCreate)
{
}

std::shared_ptr<RealtimeVideoViewController> RealtimeVideoViewController::initWithMode_andUser_isCreate(
    int mode, std::shared_ptr<XJUser> user, bool isCreate)
{
    return std::make_shared<RealtimeVideoViewController>(mode, std::move(user), isCreate);
}

void RealtimeVideoViewController::viewDidLoad()
{
    view()->setBackgroundColor(oskit::ui::UIColor::colorWithRGBHex(0x2B2B2B));
    auto name = std::make_shared<oskit::ui::UILabel>(oskit::ui::CGRect{0, 120, view()->bounds().size.width, 30});
    name->setText(user_ ? user_->name().value_or("") : "");
    name->setTextColor(oskit::ui::UIColor::whiteColor());
    name->setTextAlignment(oskit::ui::NSTextAlignment::center);
    view()->addSubview(name);
}
