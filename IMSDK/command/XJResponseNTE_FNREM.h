#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// "NREM": the friendship with a user was ended.
class XJResponseNTE_FNREM : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(notifyName, setNotifyName)
    XJ_TEXT(userID, setUserID)
    XJ_TEXT(userName, setUserName)
};
