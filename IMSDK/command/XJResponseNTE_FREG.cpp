/*
 * Describes a renamed friend group in a new XJGroup.
 */
#include "IMSDK/command/XJResponseNTE_FREG.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_FREG::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setFriendGroup(std::make_shared<XJGroup>());
    setNotifyName(response.getParam(0));
    // The id comes before the name here, the other way round from XJResponseNTE_FNEG.
    friendGroup()->setID(XJCommandText::lowercase(response.getParam(1)));
    friendGroup()->setName(response.getParam(2));
    friendGroup()->setType(XJGroup::TYPE_FRIEND());
}
