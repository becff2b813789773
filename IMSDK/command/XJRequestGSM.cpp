/*
 * Builds the command that changes members' role in a group and reads the outcome. The user list
 * travels as one text property in both directions, and the reply's copy is split into IDs by
 * XJResponseGGM.
 */
#include "IMSDK/command/XJRequestGSM.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/command/XJRequestGGM.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGSM::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(bGroupRole_) &&
           !XJCommandText::isEmpty(users_);
}

void XJRequestGSM::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGSM>>(param);
    const XJParamsGSM& p = *params;
    setCmdCode(XJCmdCode::CMD_GSM());
    setParamString(p.groupID());
    setParamString(p.bGroupRole());
    setProp_withString(USERS(), p.users());
}

// After a failure nothing is set, so bGroupRole must not be read as an answer.
void XJResponseGSM::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroupID(XJCommandText::lowercase(response.getParam(0)));
    setBGroupRole(XJCommandText::boolValue(response.getParam(1)));
    setUserIDList(XJResponseGGM::userIDsOf(response.getProp(USERS())));
}
