#pragma once

#include <memory>
#include <string>

#include "IMSDK/network/XICmdProcess.h"
#include "IMSDK/network/XIFacadeRequests.h"
#include "IMSDK/network/XIServiceListener.h"
#include "IMSDK/network/XISendCmd.h"
#include "IMSDK/network/XJCmdManager.h"
#include "IMSDK/network/XJSocketManager.h"

class XJLoginManager;
class XJMsgManager;
class XJOrgManager;
class XJGroupManager;
class XJFriendManager;

// The messaging client: owns the domain managers, the command manager and the connection, wires
// them once, and sends, connects and closes on the managers' behalf.
class XJIMClient : public XISendCmd, public XIFacadeRequests, public std::enable_shared_from_this<XJIMClient> {
public:
    static const std::shared_ptr<XJIMClient>& getInstance();
    static std::string TAG() { return "XJIMClient"; }

    // The wiring, once: later calls change nothing, whatever listener they pass.
    void setListener(const std::shared_ptr<XIServiceListener>& listener);
    bool isWired() const { return wired_; }

    const std::shared_ptr<XJLoginManager>& getLoginManager() const { return loginManager_; }
    const std::shared_ptr<XJMsgManager>& getMsgManager() const { return msgManager_; }
    const std::shared_ptr<XJOrgManager>& getOrgManager() const { return orgManager_; }
    const std::shared_ptr<XJGroupManager>& getGroupmanager() const { return groupManager_; }
    const std::shared_ptr<XJFriendManager>& getFriendManager() const { return friendManager_; }
    const std::shared_ptr<XJCmdManager>& getCmdManager() const { return cmdManager_; }
    const std::shared_ptr<XJSocketManager>& getNetwork() const { return network_; }

    void connectServer(const std::shared_ptr<XJServerInfo>& server) override;
    // Enters the request in the table first, so that the write outcome always finds it.
    void sendRequest(const std::shared_ptr<XJRequest>& request) override;
    void closeSocket() override;

    // The managers' own requests, passed to the facade.
    void getEntireOrg() override;
    void getOrgAllUserInfo() override;
    void getAllGroups() override;
    void getAPPList() override;
    void getUserList() override;
    void getOfflineMsg() override;

private:
    std::shared_ptr<XJCmdManager> cmdManager_;
    std::shared_ptr<XJLoginManager> loginManager_;
    std::shared_ptr<XJMsgManager> msgManager_;
    std::shared_ptr<XJOrgManager> orgManager_;
    std::shared_ptr<XJGroupManager> groupManager_;
    std::shared_ptr<XJFriendManager> friendManager_;
    std::shared_ptr<XJSocketManager> network_;
    bool wired_ = false;
};
