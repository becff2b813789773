#pragma once

#include <memory>

#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/network/XJBaseCommand.h"

// The head line that call and meeting signals from other users share: name, call id, server id,
// sender (lower-cased), sender's name, platform and date, in that order.
class XJAVNoticeHead {
public:
    // A command holding the head's seven values; the caller adds what its signal carries besides.
    static std::shared_ptr<XJAVCmd> read(const XJBaseCommand& response);
};
