/*
 * Fills the notice from three params and four props, lowercasing the sender and group ids so that
 * their spelling does not affect comparisons.
 */
#include "IMSDK/command/XJResponseNTE_UDM.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_UDM::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setSsid(response.getParam(0));
    setSenderID(XJCommandText::lowercase(response.getParam(1)));
    setOperDate(response.getParam(2));
    setFguid(response.getProp(FGUID()));
    setMsgID(response.getProp(MSGID()));
    setGroupID(XJCommandText::lowercase(response.getProp(GROUPID())));
    setPlatform(response.getProp(PLATFORM()));
}
