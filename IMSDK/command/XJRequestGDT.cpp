/*
 * Builds the group deletion from a required id and name, and keeps just the group id from a
 * correct reply.
 */
#include "IMSDK/command/XJRequestGDT.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGDT::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(groupName_);
}

void XJRequestGDT::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGDT>>(param);
    const XJParamsGDT& p = *params;
    setCmdCode(XJCmdCode::CMD_GDT());
    setParamString(p.groupID());
    setParamString(p.groupName());
}

void XJResponseGDT::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // Lower-casing makes ids that differ only in case equal: "AB1" is stored as "ab1".
    setGroupID(XJCommandText::lowercase(response.getParam(0)));
}
