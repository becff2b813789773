#pragma once

#include <memory>

class XJMessage;
class XJRequest;
class XJResponseGRM;
class XJResponseGSR;
class XJResponseMSG;
class XJResponseNTE_PLATFORM_GOPM;

// Told of group messages by the message manager.
// Every operation has an empty default, so a listener overrides only what it handles; the
// argument is the parsed reply or notice.
class XIGMsgListener {
public:
    virtual ~XIGMsgListener() = default;

    virtual void onGMsgReceived(const std::shared_ptr<XJResponseGRM>& reply) {}
    virtual void onGMsgReceiveAcked(const std::shared_ptr<XJResponseGSR>& reply) {}
    virtual void onGMsgReceiveAckFailed(const std::shared_ptr<XJRequest>& reply) {}
    virtual void onGMsgReaded(const std::shared_ptr<XJMessage>& reply) {}
    virtual void onGMsgSendOK(const std::shared_ptr<XJResponseMSG>& reply) {}
    virtual void onGMsgSendFailed(const std::shared_ptr<XJMessage>& reply) {}
    virtual void onNotifyPlatformOpenGMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_GOPM>& reply) {}
};
