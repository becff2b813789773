/*
 * Takes the notice's name and the lower-cased id of the removed group from the reply's first two
 * parameters.
 */
#include "IMSDK/command/XJResponseNTE_FRIG.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_FRIG::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setNotifyName(response.getParam(0));
    setGroupID(XJCommandText::lowercase(response.getParam(1)));
}
