/*
 * Builds the command that adds users to a group and reads the group's id and name back from a
 * correct reply.
 */
#include "IMSDK/command/XJRequestGIU.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/network/XJCmdUtil.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGIU::isAvailable() const {
    // The list has to be present before empty() may be called on it, hence the order of the last
    // two tests.
    return !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(groupName_) &&
           userList_ && !userList_->empty();
}

void XJRequestGIU::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGIU>>(param);
    const XJParamsGIU& p = *params;
    setCmdCode(XJCmdCode::CMD_GIU());
    setParamString(p.groupID());
    setParamString(p.groupName());
    // The fallback covers parameters that were not checked with isAvailable(), which rejects a
    // missing list.
    XJCmdUtil::changeUsersToCmd_withUsers_isNeedName(this, p.userList().value_or(XJCmdUtil::Users{}), true);
}

void XJResponseGIU::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroupID(XJCommandText::lowercase(response.getParam(0)));
    setGroupName(response.getParam(1));
}
