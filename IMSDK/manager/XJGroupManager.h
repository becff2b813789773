#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/network/XJBaseManager.h"

class XJGroup;
class XJGroupCreator;
class XJUser;

// The group manager: turns the group replies and notices into stored data and service events.
class XJGroupManager : public XJBaseManager {
public:
    using XJBaseManager::XJBaseManager;
    using Text = std::optional<std::string>;
    using Users = std::vector<std::shared_ptr<XJUser>>;

    static std::string TAG() { return "XJGroupManager"; }

    // Handles no code yet: answers false for every command.
    bool process(const std::shared_ptr<XJBaseCommand>& command) override { return false; }

    // Requests; their replies come back through the service listener.
    void creatGroup(const std::shared_ptr<XJGroupCreator>& creator);
    void getAllGroups();
    void getGroupMembers(const Text& groupID);
    void addUsersToGroup_withUsers(const std::shared_ptr<XJGroup>& group, const Users& users);
    void removeUsersFromGroup_withUsers(const std::shared_ptr<XJGroup>& group, const Users& users);
    void renameGroup_withNewName(const Text& groupID, const Text& name);
    void changeOwner_toUser(const Text& groupID, const std::shared_ptr<XJUser>& user);
    void setGroupNotice_withNotice(const Text& groupID, const Text& notice);
    void getGroupNotice(const Text& groupID);
    void exitGroup(const std::shared_ptr<XJGroup>& group);
    void deleteGroup(const std::shared_ptr<XJGroup>& group);
    void updateGroupPic_withPic(const Text& groupID, const Text& pic);
    void getGroupManager(const Text& groupID);
    void setGroupManger_isManager_withUsers(const Text& groupID, bool isManager,
                                            const std::vector<std::string>& userIDs);
    void setGroupMemberNick_withMemberID_andNickName(const Text& groupID, const Text& memberID, const Text& nickName);
    void setGroupMsgHideFlag_hideFlag(const Text& groupID, int64_t hideFlag);
    void updateGroupInfo(const std::shared_ptr<XJGroup>& group);

private:
    void send(const std::shared_ptr<XJRequest>& request);
};
