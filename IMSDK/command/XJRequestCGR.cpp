/*
 * Encodes the creation of a friend group from one name and turns a correct reply into a new
 * XJGroup.
 */
#include "IMSDK/command/XJRequestCGR.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsCGR::isAvailable() const {
    return !XJCommandText::isEmpty(groupName_);
}

void XJRequestCGR::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsCGR>>(param);
    const XJParamsCGR& p = *params;
    setCmdCode(XJCmdCode::CMD_CGR());
    setParamString(p.groupName());
}

void XJResponseCGR::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // The group must be stored before the lines below, which fill it through friendGroup().
    setFriendGroup(std::make_shared<XJGroup>());
    friendGroup()->setName(XJCommandText::lowercase(response.getParam(0)));
    friendGroup()->setID(XJCommandText::lowercase(response.getParam(1)));
    friendGroup()->setCreateDate(response.getParam(2));
    // Set here because the type is not read from the reply.
    friendGroup()->setType(XJGroup::TYPE_FRIEND());
}
