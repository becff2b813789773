/*
 * Asks for a group's notice and fills an XJGroupNotice from six params and one prop.
 */
#include "IMSDK/command/XJRequestGGN.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGGN::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_);
}

void XJRequestGGN::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGGN>>(param);
    const XJParamsGGN& p = *params;
    setCmdCode(XJCmdCode::CMD_GGN());
    setParamString(p.groupID());
}

void XJResponseGGN::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setNotice(std::make_shared<XJGroupNotice>());
    notice()->setGroupID(XJCommandText::lowercase(response.getParam(0)));
    notice()->setID(response.getParam(1));
    // Tests whether an id is present, not whether its text is empty. Without one the remaining
    // values are not read, and the object keeps only its group id.
    if (!notice()->ID()) {
        return;
    }
    notice()->setUserID(response.getParam(2));
    notice()->setSsid(response.getParam(3));
    notice()->setUserName(response.getParam(4));
    notice()->setCreateDate(response.getParam(5));
    notice()->setNotice(response.getProp(Notice()));
}
