#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// "REM": friends removed on another of the user's clients.
class XJResponseNTE_FREM : public ABSResponse {
public:
    static std::string GROUPID() { return "groupID"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(notifyName, setNotifyName)
    XJ_TEXT(userIDs, setUserIDs)
    XJ_TEXT(groupID, setGroupID)
};
