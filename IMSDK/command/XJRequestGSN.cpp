/*
 * Builds the command that sets a group's notice and reads the new notice's ID and date from a
 * successful reply.
 */
#include "IMSDK/command/XJRequestGSN.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

// The notice text is not tested, so an empty one passes.
bool XJParamsGSN::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_);
}

void XJRequestGSN::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGSN>>(param);
    const XJParamsGSN& p = *params;
    setCmdCode(XJCmdCode::CMD_GSN());
    setParamString(p.groupID());
    setProp_withString(notice(), p.notice());
}

void XJResponseGSN::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroupID(XJCommandText::lowercase(response.getParam(0)));
    setNoticeID(response.getParam(1));
    setCreateDate(response.getParam(2));
}
