#pragma once

#include <memory>
#include <string>

#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJRecordField.h"
#include "IMSDK/network/ABSResponse.h"

// "NEG": a friend group was created; its name comes before its id.
class XJResponseNTE_FNEG : public ABSResponse {
public:
    void transResponse(const XJBaseCommand& response) override;

    XJ_TEXT(notifyName, setNotifyName)
    XJ_FIELD(std::shared_ptr<XJGroup>, friendGroup, setFriendGroup)
};
