/*
 * Builds the command that sets a member's nickname in a group, and reads the three values back
 * from a successful reply.
 */
#include "IMSDK/command/XJRequestGSMN.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

// An empty nickname fails this check, so it cannot be used to clear one.
bool XJParamsGSMN::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(memberID_) &&
           !XJCommandText::isEmpty(nickName_);
}

void XJRequestGSMN::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGSMN>>(param);
    const XJParamsGSMN& p = *params;
    setCmdCode(XJCmdCode::CMD_GSMN());
    setParamString(p.groupID());
    setParamString(p.memberID());
    setParamString(p.nickName());
}

void XJResponseGSMN::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // The group ID is lowercased; the member ID keeps the reply's case.
    setGroupID(XJCommandText::lowercase(response.getParam(0)));
    setMemberID(response.getParam(1));
    setNickName(response.getParam(2));
}
