/*
 * Builds a collected message from five params, one prop and the command content.
 */
#include "IMSDK/command/XJResponseNTE_PLATFORM_SCMSG.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_PLATFORM_SCMSG::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setCollectID(response.getParam(0));
    // Lowercased so that the id compares equal however the command spells it.
    setSendID(XJCommandText::lowercase(response.getParam(1)));
    setSendName(response.getParam(2));
    setSource(response.getParam(3));
    setCreateDate(response.getParam(4));
    setContentType(response.getProp(CONTENTTYPE()));
    setContent(response.getContent());
}
