#pragma once

#include <memory>
#include <string>

#include "IMSDK/network/XJBaseManager.h"

// The message manager: turns the message replies and notices into stored data and service events.
class XJMsgManager : public XJBaseManager {
public:
    using XJBaseManager::XJBaseManager;

    static std::string TAG() { return "XJMsgManager"; }

    // Handles no code yet: answers false for every command.
    bool process(const std::shared_ptr<XJBaseCommand>& command) override { return false; }
};
