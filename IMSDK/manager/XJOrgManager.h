#pragma once

#include <memory>
#include <string>

#include "IMSDK/network/XJBaseManager.h"

// The organisation manager: turns the organisation replies and notices into stored data and service events.
class XJOrgManager : public XJBaseManager {
public:
    using XJBaseManager::XJBaseManager;

    static std::string TAG() { return "XJOrgManager"; }

    // Handles no code yet: answers false for every command.
    bool process(const std::shared_ptr<XJBaseCommand>& command) override { return false; }
};
