#pragma once

#include <memory>

#include "IMSDK/network/XIConnectListener.h"

class XJResponse;
class XJResponseLGN;
class XJResponseLGSC;
class XJResponseMLGN;
class XJResponseNTE_OUT;
class XJResponseNTE_PLATFORM_USERPWD;
class XJResponsePWD;

// Told of the session's sign-in, sign-out and account events by the login manager.
// Every operation has an empty default, so a listener overrides only what it handles; the
// argument is the parsed reply or notice.
class XILoginListener : public XIConnectListener {
public:
    virtual void onLoginOK(const std::shared_ptr<XJResponseLGN>& reply) {}
    virtual void onLoginFailed(const std::shared_ptr<XJResponseLGN>& reply) {}
    virtual void onLogoutOk() {}
    virtual void onSetUserPassword(const std::shared_ptr<XJResponsePWD>& reply) {}
    virtual void onNotifyUserOut(const std::shared_ptr<XJResponseNTE_OUT>& reply) {}
    virtual void onNotifyPlatformUpdateUserPwd(const std::shared_ptr<XJResponseNTE_PLATFORM_USERPWD>& reply) {}
    virtual void onGetSMSCode(const std::shared_ptr<XJResponseLGSC>& reply) {}
    virtual void onGetMsgCode(const std::shared_ptr<XJResponseMLGN>& reply) {}
    virtual void onSendCustomCMDOK(const std::shared_ptr<XJResponse>& reply) {}
};
