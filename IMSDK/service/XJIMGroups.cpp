// XJIM: group, friend and friend-list entries.

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/service/XJFacadeCall.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/service/XJMainService.h"

using Call = XJFacadeCall;

namespace {

// The local default friend group is named by the empty text on the wire.
XJIM::Text wireFriendGroup(const XJIM::Text& friendGroupID)
{
    if (friendGroupID == std::optional<std::string>("default"))
        return std::string();
    return friendGroupID;
}

} // namespace

// ---- Groups ----------------------------------------------------------------------------------

int64_t XJIM::createGroup_withDesc_withPic_withUserList(const Text& name, const Text& desc, const Text& pic,
                                                        const IDList& userIDs)
{
    return Call::request(!Call::isEmpty(name) && !userIDs.empty(), isOnline(),
                         [&] { return service_->createGroup_withDesc_withPic_withUserList(name, desc, pic, userIDs); });
}

int64_t XJIM::createDiscussionWithUserList(const IDList& userIDs)
{
    return Call::request(!userIDs.empty(), isOnline(), [&] { return service_->createDiscussionWithUserList(userIDs); });
}

int64_t XJIM::getGroupMembers(const Text& groupID)
{
    return Call::request(!Call::isEmpty(groupID), isOnline(), [&] { return service_->getGroupMembers(groupID); });
}

int64_t XJIM::inviteGroupMembers_withUserList(const Text& groupID, const IDList& userIDs)
{
    return Call::request(!Call::isEmpty(groupID) && !userIDs.empty(), isOnline(),
                         [&] { return service_->inviteGroupMembers_withUserList(groupID, userIDs); });
}

int64_t XJIM::deleteGroupMembers_withUserList(const Text& groupID, const IDList& userIDs)
{
    return Call::request(!Call::isEmpty(groupID) && !userIDs.empty(), isOnline(),
                         [&] { return service_->deleteGroupMembers_withUserList(groupID, userIDs); });
}

int64_t XJIM::renameGroup_withNewName(const Text& groupID, const Text& name)
{
    return Call::request(!Call::isEmpty(groupID) && !Call::isEmpty(name), isOnline(),
                         [&] { return service_->renameGroup_withNewName(groupID, name); });
}

int64_t XJIM::changeGroupOwner_withUser(const Text& groupID, const std::shared_ptr<XJUser>& user)
{
    return Call::request(!Call::isEmpty(groupID) && user, isOnline(),
                         [&] { return service_->changeGroupOwner_withUser(groupID, user); });
}

int64_t XJIM::setGroupNotice_withNotice(const Text& groupID, const Text& notice)
{
    return Call::request(!Call::isEmpty(groupID) && !Call::isEmpty(notice), isOnline(),
                         [&] { return service_->setGroupNotice_withNotice(groupID, notice); });
}

int64_t XJIM::getGroupNotice(const Text& groupID)
{
    return Call::request(!Call::isEmpty(groupID), isOnline(), [&] { return service_->getGroupNotice(groupID); });
}

int64_t XJIM::exitGroup(const Text& groupID)
{
    return Call::request(!Call::isEmpty(groupID), isOnline(), [&] { return service_->exitGroup(groupID); });
}

int64_t XJIM::deleteGroup(const Text& groupID)
{
    return Call::request(!Call::isEmpty(groupID), isOnline(), [&] { return service_->deleteGroup(groupID); });
}

int64_t XJIM::updateGroupPic_withPic(const Text& groupID, const Text& pic)
{
    return Call::request(!Call::isEmpty(groupID) && !Call::isEmpty(pic), isOnline(),
                         [&] { return service_->updateGroupPic_withPic(groupID, pic); });
}

int64_t XJIM::getGroupManager(const Text& groupID)
{
    return Call::request(!Call::isEmpty(groupID), isOnline(), [&] { return service_->getGroupManager(groupID); });
}

int64_t XJIM::setGroupManger_isManager_withUsers(const Text& groupID, bool isManager, const IDList& userIDs)
{
    return Call::request(!Call::isEmpty(groupID) && !userIDs.empty(), isOnline(),
                         [&] { return service_->setGroupManger_isManager_withUsers(groupID, isManager, userIDs); });
}

int64_t XJIM::setGroupMemberNick_withMemberID_andNickName(const Text& groupID, const Text& memberID,
                                                          const Text& nickName)
{
    return Call::request(!Call::isEmpty(groupID) && !Call::isEmpty(memberID), isOnline(), [&] {
        return service_->setGroupMemberNick_withMemberID_andNickName(groupID, memberID, nickName);
    });
}

int64_t XJIM::updateGroupInfo(const std::shared_ptr<XJGroup>& group)
{
    return Call::request(group != nullptr, isOnline(), [&] { return service_->updateGroupInfo(group); });
}

int64_t XJIM::setGroupMsgHideFlag_hideFlag(const Text& groupID, int64_t hideFlag)
{
    return Call::request(true, isOnline(), [&] { return service_->setGroupMsgHideFlag_hideFlag(groupID, hideFlag); });
}

// ---- Friends ---------------------------------------------------------------------------------

int64_t XJIM::getUserList()
{
    return Call::request(true, isOnline(), [&] { return service_->getUserList(); });
}

int64_t XJIM::addUser_withUserIDList(const Text& friendGroupID, const IDList& userIDs)
{
    return Call::request(!userIDs.empty(), isOnline(),
                         [&] { return service_->addUser_withUserIDList(wireFriendGroup(friendGroupID), userIDs); });
}

int64_t XJIM::removeUser_withUserIDList(const Text& friendGroupID, const IDList& userIDs)
{
    return Call::request(!userIDs.empty(), isOnline(),
                         [&] { return service_->removeUser_withUserIDList(wireFriendGroup(friendGroupID), userIDs); });
}

int64_t XJIM::createFriendGroup(const Text& name)
{
    return Call::request(!Call::isEmpty(name), isOnline(), [&] { return service_->createFriendGroup(name); });
}

int64_t XJIM::renameFriendGroup_withGroupName(const Text& friendGroupID, const Text& name)
{
    return Call::request(!Call::isEmpty(friendGroupID) && !Call::isEmpty(name), isOnline(),
                         [&] { return service_->renameFriendGroup_withGroupName(friendGroupID, name); });
}

int64_t XJIM::deleteFriendGroup(const Text& friendGroupID)
{
    return Call::request(!Call::isEmpty(friendGroupID), isOnline(),
                         [&] { return service_->deleteFriendGroup(friendGroupID); });
}

int64_t XJIM::moveFriendGroup_ToNewGroup_withUserIDList(const Text& friendGroupID, const Text& newFriendGroupID,
                                                        const IDList& userIDs)
{
    return Call::request((!(Call::isEmpty(friendGroupID) && Call::isEmpty(newFriendGroupID))) && !userIDs.empty() &&
                             friendGroupID.value_or("") != newFriendGroupID.value_or(""),
                         isOnline(), [&] {
                             return service_->moveFriendGroup_ToNewGroup_withUserIDList(
                                 wireFriendGroup(friendGroupID), wireFriendGroup(newFriendGroupID), userIDs);
                         });
}

int64_t XJIM::friendInviteUser_toGroup_andDesc(const std::shared_ptr<XJUser>& user, const Text& friendGroupID,
                                               const Text& desc)
{
    // A user the store does not hold comes back without id: nobody to invite.
    return Call::request(user != nullptr && !XJCommandText::isEmpty(user->ID()), isOnline(), [&] {
        return service_->friendInviteUser_toGroup_andDesc(user, wireFriendGroup(friendGroupID), desc);
    });
}

int64_t XJIM::friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree(
    const std::shared_ptr<XJFriendInvitation>& invitation, const Text& friendGroupID, const Text& reason, bool isAgree)
{
    return Call::request(invitation != nullptr, isOnline(), [&] {
        return service_->friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree(
            invitation, wireFriendGroup(friendGroupID), reason, isAgree);
    });
}

int64_t XJIM::friendRemoveInvitedUser_andUser(const Text& friendGroupID, const std::shared_ptr<XJUser>& user)
{
    return Call::request(user != nullptr, isOnline(), [&] {
        return service_->friendRemoveInvitedUser_andUser(wireFriendGroup(friendGroupID), user);
    });
}
