/*
 * Pairs two joined lists, ids and names, into user objects by position, and keeps the joined texts
 * too.
 */
#include "IMSDK/command/XJResponseNTE_FAUI.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/network/XJSignedInUser.h"

void XJResponseNTE_FAUI::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setNotifyName(response.getParam(0));
    setUserIDs(XJCommandText::lowercase(response.getParam(1)));
    setUserNames(response.getParam(2));
    // Splits the stored text, which is already lower-cased, so "A;B" with "n1;n2" gives the users
    // a/n1 and b/n2. With "n1" alone the counts differ and the user array is set empty.
    std::vector<std::string> ids = XJCommandText::split(userIDs(), ";");
    std::vector<std::string> names = XJCommandText::split(userNames(), ";");
    UserArray users;
    if (ids.size() == names.size()) {
        std::optional<std::string> ssid = XJSignedInUser::SSID();
        for (std::size_t i = 0; i < ids.size(); ++i) {
            auto user = std::make_shared<XJUser>();
            user->setID(ids[i]);
            user->setName(names[i]);
            user->setSsid(ssid);
            users.push_back(user);
        }
    }
    setUserArray(std::move(users));
    setGroupID(XJCommandText::lowercase(response.getProp(GROUPID())));
}
