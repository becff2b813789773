#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/ABSResponse.h"

// "EUA": users were added to a group of the user. The users come as member lists per server id
// ("ssids" and "ssid<k>_userinfos"), each entry "id;name".
class XJResponseNTE_GEUA : public ABSResponse {
public:
    using UserArray = std::vector<std::shared_ptr<XJUser>>;


    XJ_TEXT(groupID, setGroupID)
    XJ_TEXT(groupName, setGroupName)
    XJ_TEXT(operaDate, setOperaDate)
    XJ_FIELD(UserArray, userArray, setUserArray)

    void transResponse(const XJBaseCommand& response) override;

protected:
    // Calls `entry` with each member entry and its server id, in the order of the server ids.
    static void forEachMemberEntry(const XJBaseCommand& response,
                                   const std::function<void(const std::string& entry, const std::string& ssid)>& entry);
};
