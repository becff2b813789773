/*
 * Reads the group's id and name and the operation date from parameters 1 to 3; "EGF" inherits
 * this.
 */
#include "IMSDK/command/XJResponseNTE_GNRA.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_GNRA::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroupID(XJCommandText::lowercase(response.getParam(1)));
    setGroupName(response.getParam(2));
    setOperaDate(response.getParam(3));
}
