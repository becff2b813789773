#pragma once

#include <memory>
#include <string>

#include "IMSDK/network/XIConnectListener.h"
#include "IMSDK/network/XJBaseManager.h"

// The login manager: the session's connection listener; signs in, keeps the session alive and
// reconnects.
class XJLoginManager : public XJBaseManager, public XIConnectListener {
public:
    using XJBaseManager::XJBaseManager;

    static std::string TAG() { return "XJLoginManager"; }

    // Handles no code yet: answers false for every command.
    bool process(const std::shared_ptr<XJBaseCommand>& command) override { return false; }

    // Passed on to the service listener.
    void onConnect(bool connected) override;
    void onLostConnection() override;
};
