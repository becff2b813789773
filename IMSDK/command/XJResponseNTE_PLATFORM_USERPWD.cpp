/*
 * Takes enData from the first param and the platform from its prop.
 */
#include "IMSDK/command/XJResponseNTE_PLATFORM_USERPWD.h"


void XJResponseNTE_PLATFORM_USERPWD::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setEnData(response.getParam(0));
    setPlatform(response.getProp(PLATFORM()));
}
