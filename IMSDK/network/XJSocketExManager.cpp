/*
 * Forwards each call to a synchronous link it creates on the first connect, and gives neutral
 * answers before that: false, null, or no action. A connect must therefore come first, and the
 * blocking rules of the link apply to its callers.
 */
#include "IMSDK/network/XJSocketExManager.h"

bool XJSocketExManager::connectServerEx(const std::shared_ptr<XJServerInfo>& server) {
    // The link outlives closeSocketEx(), so a reconnect uses the same object and its last reply
    // stays readable.
    if (!socketClientEx_) {
        socketClientEx_ = XJSocketClientEx::create();
    }
    return socketClientEx_->connect(server);
}

bool XJSocketExManager::isConnected() const {
    return socketClientEx_ && socketClientEx_->isConnected();
}

std::shared_ptr<XJResponse> XJSocketExManager::getSingleResponse(const std::shared_ptr<XJRequest>& request) {
    return socketClientEx_ ? socketClientEx_->getSingleResponse(request) : nullptr;
}

void XJSocketExManager::getResponse_withResponseListener(const std::shared_ptr<XJRequest>& request,
                                                         const std::shared_ptr<XICmdResponseListener>& listener) {
    if (socketClientEx_) {
        socketClientEx_->getResponse_withCmdResponseListener(request, listener);
    }
}

int32_t XJSocketExManager::sendRequest(const std::shared_ptr<XJRequest>& request) {
    // Kept apart from the link's 0, which means not connected or not drained in time.
    if (!socketClientEx_ || !request) {
        return -1;
    }
    return socketClientEx_->sendRequest(request);
}

std::shared_ptr<XJResponse> XJSocketExManager::getResponse() const {
    return socketClientEx_ ? socketClientEx_->getResponse() : nullptr;
}

void XJSocketExManager::closeSocketEx() {
    if (socketClientEx_) {
        socketClientEx_->close();
    }
}

void XJSocketExManager::readData() {
    if (socketClientEx_) {
        socketClientEx_->readData();
    }
}
