#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/network/XJBaseManager.h"

class XJFriendInvitation;
class XJUser;

// The friend manager: turns the friend replies and notices into stored data and service events.
class XJFriendManager : public XJBaseManager {
public:
    using XJBaseManager::XJBaseManager;
    using Text = std::optional<std::string>;
    using IDList = std::vector<std::string>;

    static std::string TAG() { return "XJFriendManager"; }

    // Handles no code yet: answers false for every command.
    bool process(const std::shared_ptr<XJBaseCommand>& command) override { return false; }

    // Requests; their replies come back through the service listener.
    void getUserList();
    void addUser_withUserList(const Text& friendGroupID, const IDList& userIDs);
    void removeUser_withUserIDList(const Text& friendGroupID, const IDList& userIDs);
    void createFriendGroup(const Text& name);
    void renameFriendGroup_withGroupName(const Text& friendGroupID, const Text& name);
    void deleteFriendGroup(const Text& friendGroupID);
    void moveFriendGroup_ToNewGroup_withUserIDList(const Text& friendGroupID, const Text& newFriendGroupID,
                                                   const IDList& userIDs);
    void friendInviteUser_toGroup_andDesc(const std::shared_ptr<XJUser>& user, const Text& friendGroupID,
                                          const Text& desc);
    void
    friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree(const std::shared_ptr<XJFriendInvitation>& invitation,
                                                               const Text& friendGroupID, const Text& reason,
                                                               bool isAgree);
    void friendRemoveInvitedUser_andUser(const Text& friendGroupID, const std::shared_ptr<XJUser>& user);

private:
    void send(const std::shared_ptr<XJRequest>& request);
};
