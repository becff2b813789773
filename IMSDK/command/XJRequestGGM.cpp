/*
 * Asks for the managers of one group and stores the group id and the manager ids, both in lower
 * case.
 */
#include "IMSDK/command/XJRequestGGM.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/utilites/XJCmdCode.h"

bool XJParamsGGM::isAvailable() const {
    return !XJCommandText::isEmpty(groupID_);
}

void XJRequestGGM::createCmd(const std::any& param) {
    const auto params = std::any_cast<std::shared_ptr<XJParamsGGM>>(param);
    const XJParamsGGM& p = *params;
    setCmdCode(XJCmdCode::CMD_GGM());
    setParamString(p.groupID());
}

void XJResponseGGM::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroupID(XJCommandText::lowercase(response.getParam(0)));
    setUserIDList(userIDsOf(response.getProp(USERS())));
}

std::optional<std::vector<std::string>> XJResponseGGM::userIDsOf(const std::optional<std::string>& users) {
    // An absent value, rather than an empty vector, stands for empty input.
    if (XJCommandText::isEmpty(users)) {
        return std::nullopt;
    }
    // The whole text is lower-cased before it is cut, so "U1|U2" gives "u1" and "u2".
    return XJCommandText::split(XJCommandText::lowercase(users), "|");
}
