/*
 * Builds a friend group, with its creation date, from a notice about a new group.
 */
#include "IMSDK/command/XJResponseNTE_FNEG.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_FNEG::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setFriendGroup(std::make_shared<XJGroup>());
    setNotifyName(response.getParam(0));
    // The id is parameter 2 and the name parameter 1, the reverse of XJResponseNTE_FREG.
    friendGroup()->setID(XJCommandText::lowercase(response.getParam(2)));
    friendGroup()->setName(response.getParam(1));
    friendGroup()->setCreateDate(response.getParam(3));
    friendGroup()->setType(XJGroup::TYPE_FRIEND());
}
