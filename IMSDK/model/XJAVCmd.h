#pragma once

#include <cstdint>

#include "IMSDK/model/XJRecordField.h"

// One call or meeting command. Receiver lists are ";"-joined in receiver order.
// Return code of a call answer: 1 accepted, 0 refused, 2 busy.
class XJAVCmd {
public:
    XJ_TEXT(cmdName, setCmdName)
    XJ_TEXT(cmdGuid, setCmdGuid)
    XJ_TEXT(ssid, setSsid)
    XJ_TEXT(sendID, setSendID)
    XJ_TEXT(receivedID, setReceivedID)
    XJ_TEXT(sendName, setSendName)
    XJ_FIELD(int64_t, platform, setPlatform)
    XJ_TEXT(createDate, setCreateDate)
    XJ_TEXT(operDate, setOperDate)
    XJ_TEXT(subject, setSubject)
    XJ_TEXT(reason, setReason)
    XJ_FIELD(int64_t, returnCode, setReturnCode)
    XJ_TEXT(body, setBody)
    XJ_TEXT(deviceType, setDeviceType)
    XJ_TEXT(extData, setExtData)
    XJ_TEXT(receivedSSIDs, setReceivedSSIDs)
    XJ_TEXT(receivedNames, setReceivedNames)
};
