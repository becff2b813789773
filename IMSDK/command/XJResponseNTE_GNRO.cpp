/*
 * Reads which members of a group changed role, and to which one.
 */
#include "IMSDK/command/XJResponseNTE_GNRO.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_GNRO::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setGroupID(XJCommandText::lowercase(response.getParam(1)));
    setGroupName(response.getParam(2));
    setBGroupRole(XJCommandText::boolValue(response.getParam(3)));
    setOperaDate(response.getParam(4));
    // Lower-casing the whole list before the split covers each id: "U1|U2" gives "u1" and "u2".
    setUserArray(XJCommandText::split(XJCommandText::lowercase(response.getProp(USERS())), "|"));
}
