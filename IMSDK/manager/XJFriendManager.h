#pragma once

#include <memory>
#include <string>

#include "IMSDK/network/XJBaseManager.h"

// The friend manager: turns the friend replies and notices into stored data and service events.
class XJFriendManager : public XJBaseManager {
public:
    using XJBaseManager::XJBaseManager;

    static std::string TAG() { return "XJFriendManager"; }

    // Handles no code yet: answers false for every command.
    bool process(const std::shared_ptr<XJBaseCommand>& command) override { return false; }
};
