#include "IMSDK/command/XJResponseNTE_FMOV.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/command/XJResponseGUL.h"
#include "IMSDK/command/XJSignedInUser.h"

void XJResponseNTE_FMOV::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setNotifyName(response.getParam(0));
    std::optional<std::string> ssid = XJSignedInUser::SSID();
    UserList users;
    for (const std::string& id : XJCommandText::lowercaseIDs(response.getParam(1), ";")) {
        auto user = std::make_shared<XJUser>();
        user->setID(id);
        user->setSsid(ssid);
        users.push_back(user);
    }
    setUserList(std::move(users));
    setGroupID(XJCommandText::lowercase(response.getProp(GROUPID())));
    setTheNewGroupID(XJCommandText::lowercase(response.getProp(THENEWGROUPID())));
    if (XJCommandText::isEmpty(theNewGroupID())) {
        setTheNewGroupID(XJResponseGUL::DEFAULT_GROUP_ID());
    }
    if (XJCommandText::isEmpty(groupID())) {
        setGroupID(XJResponseGUL::DEFAULT_GROUP_ID());
    }
}
