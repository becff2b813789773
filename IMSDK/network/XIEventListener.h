#pragma once

#include <memory>

class XJRequest;

// Told of the outcome of each request written on a connection.
class XIEventListener {
public:
    virtual ~XIEventListener() = default;

    virtual void onCmdSendFailed(const std::shared_ptr<XJRequest>& request) {}
    virtual void onCmdSendOK(const std::shared_ptr<XJRequest>& request) {}
};
