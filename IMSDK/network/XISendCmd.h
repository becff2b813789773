#pragma once

#include <memory>

class XJRequest;
class XJServerInfo;

// What the domain managers send through: the client connects, sends and closes for them.
class XISendCmd {
public:
    virtual ~XISendCmd() = default;

    virtual void connectServer(const std::shared_ptr<XJServerInfo>& server) {}
    virtual void sendRequest(const std::shared_ptr<XJRequest>& request) {}
    virtual void closeSocket() {}
};
