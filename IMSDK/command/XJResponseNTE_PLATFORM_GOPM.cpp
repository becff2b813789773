/*
 * Fills the notice from four positional params and four named props.
 */
#include "IMSDK/command/XJResponseNTE_PLATFORM_GOPM.h"


void XJResponseNTE_PLATFORM_GOPM::transResponse(const XJBaseCommand& response) {
    // An incorrect response stops here, so no param of it is taken for a group id.
    if (!isCorrect()) {
        return;
    }
    setGroupID(response.getParam(0));
    setGroupName(response.getParam(1));
    setMsgID(response.getParam(2));
    setPlatform(response.getParam(3));
    setSubject(response.getProp(SUBJECT()));
    setOpendate(response.getProp(OPENDATE()));
    setAck(response.getProp(ACK()));
    setAckParam(response.getProp(ACKPARAM()));
}
