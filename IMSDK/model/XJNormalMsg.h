#pragma once

#include <string>

#include "IMSDK/model/XJMessage.h"

// A one-to-one or mass-send message.
class XJNormalMsg : public XJMessage {
public:
    static std::string TAG() { return "XJNormalMsg"; }

    // Receiver ids and names are ";"-joined in the same order.
    XJ_TEXT(receivers, setReceivers)
    XJ_TEXT(sourceMsgID, setSourceMsgID)
    XJ_TEXT(recNames, setRecNames)
};
