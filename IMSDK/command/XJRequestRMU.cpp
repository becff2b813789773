/*
 * Takes friends out of one group: the user ids go as a param and the group id as a property, and a
 * correct reply is read from the same two places.
 */
#include "IMSDK/command/XJRequestRMU.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsRMU::isAvailable() const {
    return !XJCommandText::isEmpty(userIDs_) &&
           !XJCommandText::isEmpty(groupID_);
}

void XJRequestRMU::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsRMU>>(param);
    const XJParamsRMU& p = *params;
    setCmdCode(XJCmdCode::CMD_RMU());
    setParamString(p.userIDs());
    setProp_withString(GROUPID(), p.groupID());
}

void XJResponseRMU::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setUserIDList(XJCommandText::lowercaseIDs(response.getParam(0), ";"));
    // Lowercased like the user ids, so compare it with lower-case ids.
    setGroupID(XJCommandText::lowercase(response.getProp(GROUPID())));
}
