/*
 * Stores who is no longer a friend, with the user id lower-cased and the name unchanged.
 */
#include "IMSDK/command/XJResponseNTE_FNREM.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_FNREM::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setNotifyName(response.getParam(0));
    setUserID(XJCommandText::lowercase(response.getParam(1)));
    setUserName(response.getParam(2));
}
