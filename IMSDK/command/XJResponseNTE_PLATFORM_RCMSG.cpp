/*
 * Takes the collect id and the date, by position, from a correct response.
 */
#include "IMSDK/command/XJResponseNTE_PLATFORM_RCMSG.h"


void XJResponseNTE_PLATFORM_RCMSG::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setCollectID(response.getParam(0));
    setOperaDate(response.getParam(1));
}
