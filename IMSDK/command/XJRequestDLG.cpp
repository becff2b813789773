/*
 * Encodes the deletion of one group by id and reads a group id back from the reply.
 */
#include "IMSDK/command/XJRequestDLG.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsDLG::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_);
}

void XJRequestDLG::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsDLG>>(param);
    const XJParamsDLG& p = *params;
    setCmdCode(XJCmdCode::CMD_DLG());
    setParamString(p.groupID());
}

void XJResponseDLG::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // Lower-cased as in the AUR and CGR replies, so the same id compares equal across them.
    setGroupID(XJCommandText::lowercase(response.getParam(0)));
}
