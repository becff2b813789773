#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/network/XJBaseManager.h"

class XJUser;

// The organisation manager: turns the organisation replies and notices into stored data and service events.
class XJOrgManager : public XJBaseManager {
public:
    using XJBaseManager::XJBaseManager;
    using Text = std::optional<std::string>;

    static std::string TAG() { return "XJOrgManager"; }

    // Handles no code yet: answers false for every command.
    bool process(const std::shared_ptr<XJBaseCommand>& command) override { return false; }

    // An organisation download is in progress.
    bool isUpdatingOrg() const { return isUpdatingOrg_; }

    // The download over HTTP comes with the organisation sync; until then this asks nothing.
    void getEntireOrg();
    void getOrgAllUserInfo(const Text& orgType);
    void subscribeUser(const std::vector<std::string>& userIDs);
    void getUserInfo_withParamNames(const Text& userID, const Text& paramNames);
    void setUserInfo(const std::shared_ptr<XJUser>& user);
    void mobileUploadBadge(int64_t badge);
    void getAPPList();

private:
    void send(const std::shared_ptr<XJRequest>& request);
    // The user sync id stored for the signed-in account, or "0".
    std::string userSyncID() const;

    bool isUpdatingOrg_ = false;
};
