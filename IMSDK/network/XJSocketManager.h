#pragma once

#include <memory>
#include <string>

#include "IMSDK/network/XJSocketClient.h"

// Owner of the connection to the login server: builds a client at the first connect after each
// close and relays the client's events to its own three listeners.
class XJSocketManager : public XIConnectListener,
                        public XIEventListener,
                        public XICmdProcess,
                        public std::enable_shared_from_this<XJSocketManager> {
public:
    static std::string TAG() { return "XJSocketManager"; }

    void setConnectListener(std::shared_ptr<XIConnectListener> listener) { connect_ = std::move(listener); }
    void setEventListener(std::shared_ptr<XIEventListener> listener) { event_ = std::move(listener); }
    void setCmdResponse(std::shared_ptr<XICmdProcess> consumer) { cmdResponse_ = std::move(consumer); }

    void connectServer(const std::shared_ptr<XJServerInfo>& server);
    // Without a client the request fails at once.
    void sendRequest(const std::shared_ptr<XJRequest>& request);
    void close();
    bool isConnected() const;
    const std::shared_ptr<XJSocketClient>& socketClient() const { return socketClient_; }

    void onConnect(bool connected) override;
    void onLostConnection() override;
    void onCmdSendOK(const std::shared_ptr<XJRequest>& request) override;
    void onCmdSendFailed(const std::shared_ptr<XJRequest>& request) override;
    bool process(const std::shared_ptr<XJBaseCommand>& command) override;

private:
    std::shared_ptr<XJSocketClient> socketClient_;
    std::shared_ptr<XIEventListener> event_;
    std::shared_ptr<XIConnectListener> connect_;
    std::shared_ptr<XICmdProcess> cmdResponse_;
};
