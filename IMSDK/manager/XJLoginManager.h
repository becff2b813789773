#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/network/XIConnectListener.h"
#include "IMSDK/network/XJBaseManager.h"

namespace oskit {
class Timer;
}

class XJLoginInfo;
class XJResponse;
class XJResponseLGN;
class XJResponseNTE_OUT;
class XJServerInfo;

// The login manager: the session's connection listener; signs in and out and holds the
// session's state and login info.
class XJLoginManager : public XJBaseManager, public XIConnectListener {
public:
    using Text = std::optional<std::string>;

    explicit XJLoginManager(std::shared_ptr<XIServiceListener> listener = nullptr);
    ~XJLoginManager() override;

    static std::string TAG() { return "XJLoginManager"; }

    // The address of a host name, IPv4 first, else IPv6; an address text is its own. None when
    // the name does not resolve. Blocks while it looks the name up.
    static std::optional<std::string> getIPWithHostName(const std::string& host);

    // Login, log-out, password and custom-command replies and the account notices; every other
    // command is left to the other managers.
    bool process(const std::shared_ptr<XJBaseCommand>& command) override;

    void onConnect(bool connected) override;
    void onLostConnection() override;

    // Signed in and the connection not dropped since.
    bool isOnline() const { return isLogined_ && !isDroped_; }
    bool isLogined() const { return isLogined_; }
    // The session's login info: an empty one until a login is accepted.
    const std::shared_ptr<XJLoginInfo>& loginInfo() const { return loginInfo_; }

    // Kept for the next login command.
    void setVerifyCode(const Text& code) { verifyCode_ = code; }
    void setMsgCode(const Text& code) { msgCode_ = code; }

    void connectServer(const std::shared_ptr<XJServerInfo>& server);
    // Closes the login connection and connects again to the session's server, so that each
    // reconnection uses a new socket client.
    void reConnect();
    void logout();
    void clientEnterBackground();
    void clientEnterForeground();
    void setUserPassword_withNewPwd(const Text& oldPwd, const Text& newPwd);
    void sendCustomCMD_andParams_andProp_andBody(int16_t cmdCode, const std::vector<std::string>& params,
                                                 const std::map<std::string, std::string>& props, const Text& body);
    void sendScanQRCodeWithGuid(const Text& guid);
    // Answered on a background queue through the service listener.
    void getSMSCode_andSaasName(const Text& mobile, const Text& saasName);
    void getMssgageCodeWithMoileNumber_andSaasName_andLoginServer_andServerPort(const Text& mobile,
                                                                                const Text& saasName,
                                                                                const Text& loginServer, int64_t port);

private:
    void send(const std::shared_ptr<XJRequest>& request);
    void connectToServer(const std::shared_ptr<XJServerInfo>& server);
    void login();
    void onLoginReply(const std::shared_ptr<XJResponseLGN>& reply);
    // The login info names the user, the company's server and the user's name.
    static bool namesTheUser(const std::shared_ptr<XJLoginInfo>& info);
    void onLoginOK(const std::shared_ptr<XJResponseLGN>& reply);
    void onLoginFailed(const std::shared_ptr<XJResponseLGN>& reply);
    // The servers of the entries naming the server this session is connected to.
    void applyServerMap(XJLoginInfo& info) const;
    void openAccountDatabase(const XJLoginInfo& info);
    void getServerData();
    void onNotifyUserOut(const std::shared_ptr<XJResponseNTE_OUT>& notice);
    bool processTimedOut(const XJRequest& request);
    void logoutCloseSocket();
    void closeSocket();
    void reset();
    void startKeepAlive();
    void stopKeepAlive();
    void sendKeepAlive();

    std::shared_ptr<XJLoginInfo> loginInfo_;
    Text verifyCode_;
    Text msgCode_;
    bool isLogined_ = false;
    bool isDroped_ = false;
    bool isManualClose_ = false;
    // A login command is waiting for its reply.
    bool isLoginPending_ = false;
    // Custom commands waiting for their reply, by command order.
    std::set<int32_t> customRequests_;
    // The new password of each password change waiting for its reply, by command order: once the
    // server accepts it, the session signs in again with it.
    std::map<int32_t, Text> newPasswords_;
    std::unique_ptr<oskit::Timer> keepAlive_;
};
