/*
 * Builds the group rename command from group ID and new name, both required, and reads the same
 * pair back from a successful reply.
 */
#include "IMSDK/command/XJRequestGMF.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGMF::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(nName_);
}

void XJRequestGMF::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGMF>>(param);
    const XJParamsGMF& p = *params;
    setCmdCode(XJCmdCode::CMD_GMF());
    setParamString(p.groupID());
    setParamString(p.nName());
}

// On a failed reply the fields stay as they were, so check isCorrect() before reading them.
void XJResponseGMF::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroupID(XJCommandText::lowercase(response.getParam(0)));
    setNName(response.getParam(1));
}
