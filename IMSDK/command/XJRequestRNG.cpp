/*
 * Renames a friend group: id and new name go out as the first and second param, and a correct
 * reply is read in the same order.
 */
#include "IMSDK/command/XJRequestRNG.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsRNG::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(groupName_);
}

void XJRequestRNG::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsRNG>>(param);
    const XJParamsRNG& p = *params;
    setCmdCode(XJCmdCode::CMD_RNG());
    setParamString(p.groupID());
    setParamString(p.groupName());
}

void XJResponseRNG::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // Only the id is lowercased: "AB1" becomes "ab1", while a name such as "Work" stays as
    // received.
    setGroupID(XJCommandText::lowercase(response.getParam(0)));
    setGroupName(response.getParam(1));
}
