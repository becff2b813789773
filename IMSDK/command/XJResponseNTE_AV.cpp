/*
 * Copies the user, server id and platform of a correct notice from its properties and its body
 * from the content.
 */
#include "IMSDK/command/XJResponseNTE_AV.h"

#include "IMSDK/network/XJCmdUtil.h"

void XJResponseNTE_AV::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setUser(response.getProp(USER()));
    setSsid(response.getProp(SSID()));
    setPlatform(response.getProp(PLATFORM()));
    // This body goes through getUnzipData, unlike the other AV notices, which store getContent()
    // directly.
    setBody(XJCmdUtil::getUnzipData(response));
}
