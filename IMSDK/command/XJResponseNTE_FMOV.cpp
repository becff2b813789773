/*
 * Reads a move of friends between groups into a user list and two group ids, sharing the default
 * group rule of XJResponseGUL.
 */
#include "IMSDK/command/XJResponseNTE_FMOV.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/command/XJResponseGUL.h"
#include "IMSDK/network/XJSignedInUser.h"

void XJResponseNTE_FMOV::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setNotifyName(response.getParam(0));
    std::optional<std::string> ssid = XJSignedInUser::SSID();
    UserList users;
    for (const std::string& id : XJCommandText::lowercaseIDs(response.getParam(1), ";")) {
        auto user = std::make_shared<XJUser>();
        // The notice gives ids without names, so these users hold just an id and the server id.
        user->setID(id);
        user->setSsid(ssid);
        users.push_back(user);
    }
    setUserList(std::move(users));
    setGroupID(XJResponseGUL::friendGroupID(response.getProp(GROUPID())));
    // A notice without a new group yields "default" here.
    setTheNewGroupID(XJResponseGUL::friendGroupID(response.getProp(THENEWGROUPID())));
}
