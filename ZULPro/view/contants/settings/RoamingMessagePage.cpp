/*
 * Builds the address of the chat history page from the signed-in user's login info and wraps it in
 * a web board.
 */
#include "ZULPro/view/contants/settings/RoamingMessagePage.h"

#include "IMSDK/model/XJLoginInfo.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "oskit/foundation/Localization.h"
#include "oskit/net/FormEncoding.h"

using oskit::L;

std::string RoamingMessagePage::address(const std::string& type, const std::string& chaterID, const std::string& chaterName)
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    if (!info) return {};
    const std::string userID = info->userID().value_or("");
    // Every value is encoded: a name holding "&" or "#" must not add to or cut the query.
    const auto value = [](const std::string& text) { return oskit::FormEncoding::percentEncode(text); };
    // The type goes in as it stands, so callers must pass a plain word; a name such as "R&D"
    // becomes "R%26D". The user's id is sent twice, as uid and as clientid.
    return info->webserver().value_or("") + "/index.php/Addin/roam/m_list?uid=" + value(userID) +
           "&ssid=" + value(info->SSID().value_or("")) + "&type=" + type + "&chater_id=" + value(chaterID) +
           "&chater_name=" + value(chaterName) + "&clientid=" + value(userID);
}

std::shared_ptr<WebBoard_iPhone> RoamingMessagePage::board(const std::string& type, const std::string& chaterID,
                                                           const std::string& chaterName)
{
    auto page = oskit::board::Board::board<WebBoard_iPhone>();
    page->setIsNeedToken(true);
    // With no one signed in the address is empty, yet a board is still returned.
    page->setUrl(address(type, chaterID, chaterName));
    page->setBarTitle(L("Chat history"));
    return page;
}
