/*
 * Creates a group from a creator description and reads the new group out of the reply.
 * initWithGroupCreator() copies the creator into parameters, createCmd() writes type and name as
 * params, the details as props and the members through XJCmdUtil, and transResponse() builds an
 * XJGroup from four params. Only type and name are required by isAvailable().
 */
#include "IMSDK/command/XJRequestGCT.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/network/XJCmdUtil.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGCT::isAvailable() const {
    return !XJCommandText::isEmpty(type_) &&
           !XJCommandText::isEmpty(name_);
}

std::shared_ptr<XJParamsGCT> XJParamsGCT::initWithGroupCreator(const XJGroupCreator& creator) {
    auto params = std::make_shared<XJParamsGCT>();
    // Numbers become text here because the parameter fields are texts; a type of 1 is stored as
    // "1".
    params->setType(std::to_string(creator.getType()));
    params->setName(creator.getName());
    params->setDesc(creator.desc());
    params->setVistace(creator.vistace());
    params->setTag(creator.tag());
    params->setUserCount(std::to_string(creator.getUserCount()));
    params->setPic(creator.pic());
    params->setUsers(creator.getUsers());
    return params;
}

void XJRequestGCT::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGCT>>(param);
    const XJParamsGCT& p = *params;
    setCmdCode(XJCmdCode::CMD_GCT());
    setParamString(p.type());
    setParamString(p.name());
    setProp_withString(Desc(), p.desc());
    setProp_withString(vistace(), p.vistace());
    setProp_withString(tag(), p.tag());
    setProp_withString(usercount(), p.userCount());
    setProp_withString(pic(), p.pic());
    // A missing user list is passed on as an empty one.
    XJCmdUtil::changeUsersToCmd_withUsers_isNeedName(this, p.users().value_or(XJCmdUtil::Users{}), true);
}

void XJResponseGCT::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    // The group must exist before the calls below dereference it through group().
    setGroup(std::make_shared<XJGroup>());
    group()->setType(XJCommandText::intValue(response.getParam(0)));
    group()->setName(response.getParam(1));
    group()->setID(XJCommandText::lowercase(response.getParam(2)));
    group()->setCreateDate(response.getParam(3));
}
