#pragma once

#include <memory>
#include <string>

#include "IMSDK/network/XJBaseCommand.h"

// A command received from a server.
class XJResponse : public XJBaseCommand {
public:
    using XJBaseCommand::XJBaseCommand;

    static std::string TAG() { return "XJResponse"; }

    // A buffer holding a whole plain frame.
    static std::shared_ptr<XJResponse> initWithBuffer(const XJDataBuffer& buffer);
};
