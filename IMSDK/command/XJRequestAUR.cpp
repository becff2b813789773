/*
 * Builds the AUR command, user ids as a parameter and group id as a property, and reads the reply
 * into fields.
 */
#include "IMSDK/command/XJRequestAUR.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsAUR::isAvailable() const {
    return !XJCommandText::isEmpty(userIDs_) &&
           !XJCommandText::isEmpty(groupID_);
}

void XJRequestAUR::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsAUR>>(param);
    const XJParamsAUR& p = *params;
    setCmdCode(XJCmdCode::CMD_AUR());
    setParamString(p.userIDs());
    setProp_withString(GROUPID(), p.groupID());
}

void XJResponseAUR::transResponse(const XJBaseCommand& response) {
    // After a failed reply the fields keep their earlier values.
    if (!isCorrect()) {
        return;
    }
    // "A1;;B2" gives a1 and b2, since empty pieces are dropped.
    setUserIDList(XJCommandText::lowercaseIDs(response.getParam(0), ";"));
    setNoExistID(response.getProp(NOEXISTID()));
    setGroupID(XJCommandText::lowercase(response.getProp(GROUPID())));
}
