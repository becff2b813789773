/*
 * Moves friends between groups: the user ids go as the first param and both group ids as
 * properties, and a correct reply is read from the same places.
 */
#include "IMSDK/command/XJRequestMVU.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/command/XJResponseGUL.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsMVU::isAvailable() const {
    return !XJCommandText::isEmpty(userIDs_) &&
           !XJCommandText::isEmpty(groupID_) &&
           !XJCommandText::isEmpty(theNewGroupID_);
}

void XJRequestMVU::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsMVU>>(param);
    const XJParamsMVU& p = *params;
    setCmdCode(XJCmdCode::CMD_MVU());
    setParamString(p.userIDs());
    setProp_withString(GROUPID(), p.groupID());
    setProp_withString(NEWGROUPID(), p.theNewGroupID());
}

void XJResponseMVU::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // The ids arrive in one string, with ";" as the separator.
    setUserIDList(XJCommandText::lowercaseIDs(response.getParam(0), ";"));
    // Both group ids go through the conversion in XJResponseGUL, so a change there reaches this
    // reply as well.
    setGroupID(XJResponseGUL::friendGroupID(response.getProp(GROUPID())));
    setTheNewGroupID(XJResponseGUL::friendGroupID(response.getProp(THENEWGROUPID())));
}
