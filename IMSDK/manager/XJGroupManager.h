#pragma once

#include <memory>
#include <string>

#include "IMSDK/network/XJBaseManager.h"

// The group manager: turns the group replies and notices into stored data and service events.
class XJGroupManager : public XJBaseManager {
public:
    using XJBaseManager::XJBaseManager;

    static std::string TAG() { return "XJGroupManager"; }

    // Handles no code yet: answers false for every command.
    bool process(const std::shared_ptr<XJBaseCommand>& command) override { return false; }
};
