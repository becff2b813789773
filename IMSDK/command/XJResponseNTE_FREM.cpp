/*
 * Stores the removed friends as one lower-cased text, without splitting it into users, and the
 * group id.
 */
#include "IMSDK/command/XJResponseNTE_FREM.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_FREM::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setNotifyName(response.getParam(0));
    setUserIDs(XJCommandText::lowercase(response.getParam(1)));
    setGroupID(XJCommandText::lowercase(response.getProp(GROUPID())));
}
