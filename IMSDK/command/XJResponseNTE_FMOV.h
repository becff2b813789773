#pragma once

#include <memory>
#include <string>
#include <vector>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/ABSResponse.h"

// "MOV": friends were moved from one friend group to another; a group the notice leaves empty
// is the default friend group.
class XJResponseNTE_FMOV : public ABSResponse {
public:
    using UserList = std::vector<std::shared_ptr<XJUser>>;

    static std::string GROUPID() { return "oldGroupID"; }
    static std::string THENEWGROUPID() { return "newGroupID"; }


    XJ_TEXT(notifyName, setNotifyName)
    XJ_FIELD(UserList, userList, setUserList)
    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(theNewGroupID, setTheNewGroupID)

    void transResponse(const XJBaseCommand& response) override;
};
