/*
 * Builds the command that changes a group's picture, sending the group ID by position and the
 * picture as a property.
 */
#include "IMSDK/command/XJRequestGUT.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGUT::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(pic_);
}

void XJRequestGUT::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGUT>>(param);
    const XJParamsGUT& p = *params;
    setCmdCode(XJCmdCode::CMD_GUT());
    setParamString(p.groupID());
    setProp_withString(PIC(), p.pic());
}

// The ID is set on success alone; the reply's picture, if any, is not read.
void XJResponseGUT::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroupID(XJCommandText::lowercase(response.getParam(0)));
}
