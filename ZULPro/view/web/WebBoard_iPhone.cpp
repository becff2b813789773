#include "ZULPro/view/web/WebBoard_iPhone.h"

#include "oskit/ui/UIColor.h"
#include "oskit/ui/UILabel.h"

void WebBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(oskit::ui::UIColor::whiteColor());
    setTitleString(barTitle_);
    reloadView();
}

void WebBoard_iPhone::reloadView()
{
    if (!isViewLoaded()) return;
    const double width = view()->bounds().size.width;
    auto address = std::make_shared<oskit::ui::UILabel>(oskit::ui::CGRect{10, 10, width - 20, 40});
    address->setText(url_);
    view()->addSubview(address);
}
