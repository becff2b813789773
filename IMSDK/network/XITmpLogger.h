#pragma once

#include <memory>
#include <string>

#include "IMSDK/network/XICmdProcess.h"
#include "IMSDK/network/XIConnectListener.h"
#include "IMSDK/network/XIEventListener.h"

// Writes one console line per connection event and command, for diagnosis; nothing wires it.
// Commands are shown by name and head only: their bodies carry passwords and message texts.
class XITmpLogger : public XIConnectListener, public XIEventListener, public XICmdProcess {
public:
    void onConnect(bool connected) override;
    void onConnectFailed(const std::string& error);
    void onLostConnection() override;
    void onCmdSendFailed(const std::shared_ptr<XJRequest>& request) override;
    void onCmdSendOK(const std::shared_ptr<XJRequest>& request) override;
    bool process(const std::shared_ptr<XJBaseCommand>& command) override;
};
