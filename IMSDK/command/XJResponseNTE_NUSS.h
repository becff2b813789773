/*
 * Holds a user's status as plain texts; status and platform are not turned into numbers, unlike
 * the platform in XJResponseNTE_OUT.
 */
#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

class XJResponseNTE_NUSS : public ABSResponse {
public:
    static std::string STATUSDESC() { return "statusDesc"; }

    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(status, setStatus)
    XJ_TEXT(userID, setUserID)
    XJ_TEXT(ssid, setSsid)
    XJ_TEXT(userName, setUserName)
    XJ_TEXT(platform, setPlatform)
    XJ_TEXT(statusDesc, setStatusDesc)
};
