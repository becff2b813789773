/*
 * Builds the command that hands a group to a new owner, described by three named properties, and
 * reads the group and owner IDs from a successful reply.
 */
#include "IMSDK/command/XJRequestGUO.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGUO::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_);
}

void XJRequestGUO::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGUO>>(param);
    const XJParamsGUO& p = *params;
    setCmdCode(XJCmdCode::CMD_GUO());
    setParamString(p.groupID());
    setProp_withString(OwID(), p.owID());
    setProp_withString(OwSSID(), p.owSSID());
    setProp_withString(OwName(), p.owName());
}

void XJResponseGUO::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroupID(XJCommandText::lowercase(response.getParam(0)));
    // Both IDs are lowercased, so compare them with lowercase IDs.
    setOwnID(XJCommandText::lowercase(response.getParam(1)));
}
