/*
 * Builds the command for leaving a group and reads the group's id and name back from a correct
 * reply.
 */
#include "IMSDK/command/XJRequestGET.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGET::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(groupName_);
}

void XJRequestGET::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGET>>(param);
    const XJParamsGET& p = *params;
    setCmdCode(XJCmdCode::CMD_GET());
    setParamString(p.groupID());
    setParamString(p.groupName());
}

void XJResponseGET::transResponse(const XJBaseCommand& response) {
    // On a failed reply both fields stay as they were, so check isCorrect() before reading them.
    if (!isCorrect()) {
        return;
    }
    setGroupID(XJCommandText::lowercase(response.getParam(0)));
    setGroupName(response.getParam(1));
}
