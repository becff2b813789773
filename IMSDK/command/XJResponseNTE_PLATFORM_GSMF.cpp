/*
 * Takes the date from the first param and has XJResponseGGMF decode the data prop into the flag
 * map.
 */
#include "IMSDK/command/XJResponseNTE_PLATFORM_GSMF.h"

#include "IMSDK/command/XJRequestGGMF.h"

void XJResponseNTE_PLATFORM_GSMF::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setOperaDate(response.getParam(0));
    setAck(response.getProp(ACK()));
    setGroupHideFlagDict(XJResponseGGMF::hideFlagsOf(response.getProp(DATA())));
}
