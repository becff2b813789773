#include "ZULPro/view/web/WebBoard_iPhone.h"

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/web/WebAddress.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UILabel.h"

namespace {

std::string replaced(const std::string& text, const std::string& placeholder, const std::string& value)
{
    return oskit::TextPieces::join(oskit::TextPieces::split(text, placeholder), value);
}

}  // namespace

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
    address->setText(replaceUrlWithRealdata(url_));
    view()->addSubview(address);
}

std::string WebBoard_iPhone::replaceUrlWithRealdata(const std::string& url)
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    if (!info) return url;
    std::string address = replaced(url, "[webserver]", info->webserver().value_or(""));
    const auto page = WebAddress::parse(address);
    const auto company = WebAddress::companyWebServer();
    if (!page || !company || !page->sameServer(*company)) return address;
    address = replaced(address, "[ssid]", info->SSID().value_or(""));
    address = replaced(address, "[uid]", info->userID().value_or(""));
    return replaced(address, "[uname]", info->userName().value_or(""));
}
