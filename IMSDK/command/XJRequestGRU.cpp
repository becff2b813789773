/*
 * Builds the command that removes users from a group, and reads the group's ID and name from a
 * successful reply.
 */
#include "IMSDK/command/XJRequestGRU.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/network/XJCmdUtil.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGRU::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(groupName_);
}

void XJRequestGRU::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGRU>>(param);
    const XJParamsGRU& p = *params;
    setCmdCode(XJCmdCode::CMD_GRU());
    setParamString(p.groupID());
    setParamString(p.groupName());
    // A list that was never set is sent as an empty one; the final false leaves user names out.
    XJCmdUtil::changeUsersToCmd_withUsers_isNeedName(this, p.users().value_or(XJCmdUtil::Users{}), false);
}

void XJResponseGRU::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // Lowercased, so an ID "AB1" is stored as "ab1".
    setGroupID(XJCommandText::lowercase(response.getParam(0)));
    setGroupName(response.getParam(1));
}
