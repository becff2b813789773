/*
 * Sits between the login connection's client and the listeners of the layer above, passing
 * requests down and events up. The client lives from a connect to the next close(), while the
 * listeners belong to the manager and so carry over to the next client.
 */
#include "IMSDK/network/XJSocketManager.h"

void XJSocketManager::connectServer(const std::shared_ptr<XJServerInfo>& server) {
    if (!socketClient_) {
        socketClient_ = XJSocketClient::create();
        // weak_from_this() yields a usable pointer only if a shared_ptr owns the manager;
        // otherwise no events would arrive.
        socketClient_->setConnectListener(weak_from_this());
        socketClient_->setEventListener(weak_from_this());
        socketClient_->setCmdResponse(weak_from_this());
    }
    socketClient_->connectServer(server);
}

void XJSocketManager::sendRequest(const std::shared_ptr<XJRequest>& request) {
    if (!socketClient_) {
        onCmdSendFailed(request);
        return;
    }
    socketClient_->sendRequest(request);
}

void XJSocketManager::close() {
    if (socketClient_) {
        socketClient_->stop();
        // Makes the next connect build a fresh client, with no tags or pending requests carried
        // over.
        socketClient_.reset();
    }
}

bool XJSocketManager::isConnected() const {
    return socketClient_ && socketClient_->isConnected();
}

void XJSocketManager::onConnect(bool connected) {
    if (connect_) {
        connect_->onConnect(connected);
    }
}

void XJSocketManager::onLostConnection() {
    if (connect_) {
        connect_->onLostConnection();
    }
}

void XJSocketManager::onCmdSendOK(const std::shared_ptr<XJRequest>& request) {
    if (event_) {
        event_->onCmdSendOK(request);
    }
}

void XJSocketManager::onCmdSendFailed(const std::shared_ptr<XJRequest>& request) {
    if (event_) {
        event_->onCmdSendFailed(request);
    }
}

bool XJSocketManager::process(const std::shared_ptr<XJBaseCommand>& command) {
    // Null and outgoing requests are refused; other commands count as handled even with no
    // consumer set.
    if (!command || std::dynamic_pointer_cast<XJRequest>(command)) {
        return false;
    }
    if (cmdResponse_) {
        cmdResponse_->process(command);
    }
    return true;
}
