#include "IMSDK/service/XJIMClient.h"

#include "IMSDK/manager/XJFriendManager.h"
#include "IMSDK/manager/XJGroupManager.h"
#include "IMSDK/manager/XJLoginManager.h"
#include "IMSDK/manager/XJMsgManager.h"
#include "IMSDK/manager/XJOrgManager.h"
#include "IMSDK/service/XJIM.h"

const std::shared_ptr<XJIMClient>& XJIMClient::getInstance() {
    static const auto* instance = new std::shared_ptr<XJIMClient>(std::make_shared<XJIMClient>());
    return *instance;
}

void XJIMClient::setListener(const std::shared_ptr<XIServiceListener>& listener) {
    if (wired_) {
        return;
    }
    loginManager_ = std::make_shared<XJLoginManager>(listener);
    msgManager_ = std::make_shared<XJMsgManager>(listener);
    msgManager_->setLoginManager(loginManager_);
    orgManager_ = std::make_shared<XJOrgManager>(listener);
    groupManager_ = std::make_shared<XJGroupManager>(listener);
    friendManager_ = std::make_shared<XJFriendManager>(listener);
    for (XJBaseManager* manager : std::initializer_list<XJBaseManager*>{
             loginManager_.get(), msgManager_.get(), orgManager_.get(), groupManager_.get(), friendManager_.get()}) {
        manager->setProcessCmd(weak_from_this());
        manager->setFacadeRequests(weak_from_this());
    }

    cmdManager_ = std::make_shared<XJCmdManager>(listener);
    // The order in which every received command and every timed-out request reaches them.
    cmdManager_->addResponse(loginManager_);
    cmdManager_->addResponse(msgManager_);
    cmdManager_->addResponse(orgManager_);
    cmdManager_->addResponse(groupManager_);
    cmdManager_->addResponse(friendManager_);

    network_ = std::make_shared<XJSocketManager>();
    network_->setEventListener(cmdManager_);
    network_->setConnectListener(loginManager_);
    network_->setCmdResponse(cmdManager_);
    wired_ = true;
}

void XJIMClient::connectServer(const std::shared_ptr<XJServerInfo>& server) {
    if (network_) {
        network_->connectServer(server);
    }
}

void XJIMClient::sendRequest(const std::shared_ptr<XJRequest>& request) {
    if (!network_) {
        return;
    }
    cmdManager_->addRequest(request);
    network_->sendRequest(request);
}

void XJIMClient::closeSocket() {
    if (network_) {
        network_->close();
    }
}

void XJIMClient::getEntireOrg() {
    XJIM::getInstance().getEntireOrg();
}

void XJIMClient::getOrgAllUserInfo() {
    XJIM::getInstance().getOrgAllUserInfo();
}

void XJIMClient::getAllGroups() {
    XJIM::getInstance().getAllGroups();
}

void XJIMClient::getAPPList() {
    XJIM::getInstance().getAPPList();
}

void XJIMClient::getUserList() {
    XJIM::getInstance().getUserList();
}

void XJIMClient::getOfflineMsg() {
    XJIM::getInstance().getOfflineMsg();
}
