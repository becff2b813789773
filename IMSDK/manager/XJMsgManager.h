#pragma once

#include <memory>
#include <optional>
#include <string>

#include "IMSDK/network/XJBaseManager.h"

class XJAVCmd;
class XJLoginManager;
class XJGroupMsg;
class XJMessage;
class XJNormalMsg;
class XJUser;

// The message manager: turns the message replies and notices into stored data and service events.
class XJMsgManager : public XJBaseManager {
public:
    using XJBaseManager::XJBaseManager;
    using Text = std::optional<std::string>;

    static std::string TAG() { return "XJMsgManager"; }

    // Handles no code yet: answers false for every command.
    bool process(const std::shared_ptr<XJBaseCommand>& command) override { return false; }

    // Offline, the stored message is marked failed and the failure reported at once.
    void sendMsg(const std::shared_ptr<XJNormalMsg>& msg);
    void sendGroupMsg(const std::shared_ptr<XJGroupMsg>& msg);
    void getOfflineMsg();
    void setNomalMsgReaded(const std::shared_ptr<XJNormalMsg>& msg);
    void setGMsgReaded(const std::shared_ptr<XJGroupMsg>& msg);
    void undoMessage(const std::shared_ptr<XJMessage>& msg);
    void saveCollectMsg(const std::shared_ptr<XJMessage>& msg);
    void getCollectMsg();
    void removeCollectMsg(const Text& collectID);
    void sendAVRequestCmd(const std::shared_ptr<XJAVCmd>& cmd);
    void sendAVReturnCmd(const std::shared_ptr<XJAVCmd>& cmd);
    void sendAVMeeting(const std::shared_ptr<XJAVCmd>& cmd);
    void sendAVCMD_withPlatfrom_andBody(const std::shared_ptr<XJUser>& user, const Text& platform, const Text& body);

    // The login manager whose session state decides whether a message can go out now.
    void setLoginManager(std::weak_ptr<XJLoginManager> loginManager) { loginManager_ = std::move(loginManager); }

private:
    void send(const std::shared_ptr<XJRequest>& request);
    bool isOnline() const;

    std::weak_ptr<XJLoginManager> loginManager_;
};
