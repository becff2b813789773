/*
 * Reads a user's status notice: five values by position and the description by property. The user
 * id is lower-cased, the other values stay as received.
 */
#include "IMSDK/command/XJResponseNTE_NUSS.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_NUSS::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setStatus(response.getParam(0));
    setUserID(XJCommandText::lowercase(response.getParam(1)));
    setSsid(response.getParam(2));
    setUserName(response.getParam(3));
    setPlatform(response.getParam(4));
    setStatusDesc(response.getProp(STATUSDESC()));
}
