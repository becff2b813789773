/*
 * Reads the notice purely by position, parameters 0 to 7: the group, the member, the date and who
 * made the change. Just the group id is lower-cased.
 */
#include "IMSDK/command/XJResponseNTE_GNNN.h"

#include "IMSDK/command/XJCommandText.h"

void XJResponseNTE_GNNN::transResponse(const XJBaseCommand& response) {
    if (!isCorrect()) {
        return;
    }
    setNotifyName(response.getParam(0));
    setGroupID(XJCommandText::lowercase(response.getParam(1)));
    setGroupName(response.getParam(2));
    setMemberID(response.getParam(3));
    setMemberNickName(response.getParam(4));
    setOperDate(response.getParam(5));
    setOperID(response.getParam(6));
    setOperNickName(response.getParam(7));
}
