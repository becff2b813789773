#pragma once

#include <memory>
#include <string>
#include <vector>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/ABSResponse.h"

// "AUI": users were added to a friend group of the user. Ids and names come as two lists joined
// by ";"; when their lengths differ no user is built. The users carry the signed-in user's
// server id, as the notice names none.
class XJResponseNTE_FAUI : public ABSResponse {
public:
    using UserArray = std::vector<std::shared_ptr<XJUser>>;

    static std::string GROUPID() { return "groupID"; }


    XJ_TEXT(notifyName, setNotifyName)
    XJ_TEXT(userIDs, setUserIDs)
    XJ_TEXT(userNames, setUserNames)
    XJ_TEXT(groupID, setGroupID)
    XJ_FIELD(UserArray, userArray, setUserArray)

    void transResponse(const XJBaseCommand& response) override;
};
