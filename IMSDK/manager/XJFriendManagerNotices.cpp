// The friend manager's friend notices: one handler per sub-type of the envelope, and the
// acknowledgement of those that ask for one.
#include "IMSDK/manager/XJFriendManager.h"

#include "IMSDK/command/XJCommandText.h"
#include "IMSDK/command/XJRequestACK.h"
#include "IMSDK/command/XJResponseGUL.h"
#include "IMSDK/command/XJResponseNTE_FAUI.h"
#include "IMSDK/command/XJResponseNTE_FMOV.h"
#include "IMSDK/command/XJResponseNTE_FNEG.h"
#include "IMSDK/command/XJResponseNTE_FNIVR.h"
#include "IMSDK/command/XJResponseNTE_FNIVU.h"
#include "IMSDK/command/XJResponseNTE_FNREM.h"
#include "IMSDK/command/XJResponseNTE_FPIVR.h"
#include "IMSDK/command/XJResponseNTE_FPIVU.h"
#include "IMSDK/command/XJResponseNTE_FREG.h"
#include "IMSDK/command/XJResponseNTE_FREM.h"
#include "IMSDK/command/XJResponseNTE_FRIG.h"
#include "IMSDK/command/XJResponseNTF.h"
#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/network/XJResponse.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "IMSDK/utilites/XJCmdCode.h"

using Code = XJCmdCode;

// Picks the handler by the sub-type name and parses the inner response, not the envelope, into the
// type that handler takes. An envelope without a name or data is dropped, and a name that matches
// no branch does nothing. processReply counts the command as handled in each of these cases.
void XJFriendManager::handleFriendNotify(const std::shared_ptr<XJResponseNTF>& envelope)
{
    const auto& name = envelope->notifyName();
    const auto& data = envelope->resData();
    if (!name || !data)
        return;
    const XJResponse& notice = *data;
    if (*name == Code::NTE_FRIEND_AUI())
        onNotifyFriendAddUser(ABSResponse::make<XJResponseNTE_FAUI>(notice));
    else if (*name == Code::NTE_FRIEND_REM())
        onNotifyPlatformFriendRemoveUser(ABSResponse::make<XJResponseNTE_FREM>(notice));
    else if (*name == Code::NTE_FRIEND_NEG())
        onNotifyFriendCreateGroup(ABSResponse::make<XJResponseNTE_FNEG>(notice));
    else if (*name == Code::NTE_FRIEND_REG())
        onNotifyFriendRenameGroup(ABSResponse::make<XJResponseNTE_FREG>(notice));
    else if (*name == Code::NTE_FRIEND_RIG())
        onNotifyFriendRemoveGroup(ABSResponse::make<XJResponseNTE_FRIG>(notice));
    else if (*name == Code::NTE_FRIEND_MOV())
        onNotifyFriendMoveUser(ABSResponse::make<XJResponseNTE_FMOV>(notice));
    else if (*name == Code::NTE_FRIEND_NIVU())
        onNotifyFriendInviteUser(ABSResponse::make<XJResponseNTE_FNIVU>(notice));
    else if (*name == Code::NTE_FRIEND_PIVU())
        onNotifyPlatformFriendInviteUser(ABSResponse::make<XJResponseNTE_FPIVU>(notice));
    else if (*name == Code::NTE_FRIEND_NIVR())
        onNotifyFriendAgreeOrRejectInviteUser(ABSResponse::make<XJResponseNTE_FNIVR>(notice));
    else if (*name == Code::NTE_FRIEND_PIVR())
        onNotifyPlatformFriendAgreeOrRejectInviteUser(ABSResponse::make<XJResponseNTE_FPIVR>(notice));
    else if (*name == Code::NTE_FRIEND_NREM())
        onNotifyFriendRemoveUser(ABSResponse::make<XJResponseNTE_FNREM>(notice));
}

// Sent once the notice's store work is done, so that a notice the client could not take in is
// told again.
void XJFriendManager::sendAck(const ABSResponse& notice)
{
    // An empty ack means the server asked for no acknowledgement, so nothing is sent.
    if (XJCommandText::isEmpty(notice.ack()))
        return;
    auto params = std::make_shared<XJParamsACK>();
    params->setAck(notice.ack());
    // The parameter is set to empty text rather than left unset.
    params->setAckParam(std::string());
    send(XJRequest::make<XJRequestACK>(params));
}

// Stores the new friends first and tells the listener afterwards, so a listener that reads the
// store in its callback finds them there.
void XJFriendManager::onNotifyFriendAddUser(const std::shared_ptr<XJResponseNTE_FAUI>& notice)
{
    IDList userIDs;
    // The entries are dereferenced without a test, so the user array must hold no null pointers.
    for (const auto& user : notice->userArray())
        userIDs.push_back(user->ID().value_or(""));
    // Rows that come from a notice carry the SSID of the signed-in user, whereas onAddUser stores
    // an empty one for friends added by this client's own request.
    addFriends(notice->groupID(), userIDs, XJSignedInUser::SSID());
    tell(&XIFriend::onNotifyFriendAddUser, notice);
}

// The notice gives the user ids as one text parted by ";". They are split here and removed only
// from the group the notice names.
void XJFriendManager::onNotifyPlatformFriendRemoveUser(const std::shared_ptr<XJResponseNTE_FREM>& notice)
{
    removeFriends(notice->groupID(), XJCommandText::lowercaseIDs(notice->userIDs(), ";"));
    tell(&XIFriend::onNotifyPlatformFriendRemoveUser, notice);
}

// A group without an id has no key to be stored under, so it is skipped, yet the listener still
// hears of the notice.
void XJFriendManager::onNotifyFriendCreateGroup(const std::shared_ptr<XJResponseNTE_FNEG>& notice)
{
    if (const auto& group = notice->friendGroup(); group && !XJCommandText::isEmpty(group->ID()))
        XJDataHelper::insertGroup(*group);
    tell(&XIFriend::onNotifyFriendCreateGroup, notice);
}

// Changes the store only and makes no listener call. renameFriendGroup ignores a missing id or an
// unknown group.
void XJFriendManager::onNotifyFriendRenameGroup(const std::shared_ptr<XJResponseNTE_FREG>& notice)
{
    if (const auto& group = notice->friendGroup())
        renameFriendGroup(group->ID(), group->name());
}

// Also a store-only step. The friends of the removed group are moved to the default group and
// stamped with the SSID given here.
void XJFriendManager::onNotifyFriendRemoveGroup(const std::shared_ptr<XJResponseNTE_FRIG>& notice)
{
    removeFriendGroup(notice->groupID(), XJSignedInUser::SSID());
}

// Moves just the users named in the notice. An empty list gives an empty set, which moves nobody;
// only std::nullopt would make moveFriends take the whole group.
void XJFriendManager::onNotifyFriendMoveUser(const std::shared_ptr<XJResponseNTE_FMOV>& notice)
{
    std::set<std::string> userIDs;
    for (const auto& user : notice->userList())
        userIDs.insert(user->ID().value_or(""));
    // moveFriends compares and looks up the group ids as they come, so both are converted to the
    // stored form before the call.
    moveFriends(XJResponseGUL::friendGroupID(notice->groupID()), XJResponseGUL::friendGroupID(notice->theNewGroupID()),
                userIDs, std::string());
}

// Stores a received invitation as unanswered and unread, then acknowledges it, then tells the
// listener. onFriendAgreeOrRejectInviteUser later updates the invitation by the same id once the
// user has answered.
void XJFriendManager::onNotifyFriendInviteUser(const std::shared_ptr<XJResponseNTE_FNIVU>& notice)
{
    XJFriendInvitation invitation;
    invitation.setID(notice->invitedID());
    invitation.setUserID(notice->userID());
    invitation.setUserName(notice->userName());
    invitation.setSsid(XJSignedInUser::SSID());
    invitation.setGroupID(notice->groupID());
    invitation.setDesc(notice->desc());
    // Status 0 stands until an answer replaces it with 1 for agreed or 2 for rejected.
    invitation.setStatus(0);
    // The reason belongs to the answer and is filled in when that arrives.
    invitation.setReason(std::string());
    invitation.setOperDate(notice->operDate());
    invitation.setDirection(0);
    // Stays unread until the answer is written, which sets the flag to true.
    invitation.setIsRead(false);
    XJDataHelper::insertFriendInvitation(invitation);
    sendAck(*notice);
    tell(&XIFriend::onNotifyFriendInviteUser, notice);
}

// Stores nothing: the notice is acknowledged and handed to the listener.
void XJFriendManager::onNotifyPlatformFriendInviteUser(const std::shared_ptr<XJResponseNTE_FPIVU>& notice)
{
    sendAck(*notice);
    tell(&XIFriend::onNotifyPlatformFriendInviteUser, notice);
}

// Handles the other side's answer to an invitation. With replyStatus 0 and inviteUserID "U7", a
// friend row for "u7" is added and a recent entry is created; with replyStatus 1 both are skipped.
// The acknowledgement and the listener call follow in either case.
void XJFriendManager::onNotifyFriendAgreeOrRejectInviteUser(const std::shared_ptr<XJResponseNTE_FNIVR>& notice)
{
    if (notice->replyStatus() == 0 && !XJCommandText::isEmpty(notice->inviteUserID())) {
        // The dereference relies on the isEmpty test above, which rules out a missing id.
        addFriends(notice->groupID(), {*notice->inviteUserID()}, XJSignedInUser::SSID());
        XJUser newFriend;
        newFriend.setID(notice->inviteUserID());
        newFriend.setName(notice->inviteUserName());
        newFriend.setSsid(XJSignedInUser::SSID());
        XJDataHelper::createRecentByUser(newFriend);
    }
    sendAck(*notice);
    tell(&XIFriend::onNotifyFriendAgreeOrRejectInviteUser, notice);
}

// Brings a stored invitation up to date with an answer told by notice. All store work hangs on the
// invitation id: without one, not even an agreed friend is added, though the notice is still
// acknowledged and told.
void XJFriendManager::onNotifyPlatformFriendAgreeOrRejectInviteUser(const std::shared_ptr<XJResponseNTE_FPIVR>& notice)
{
    if (!XJCommandText::isEmpty(notice->invitedID())) {
        const bool agreed = notice->replyStatus() == 0;
        // An agreement without a user id still updates the invitation but adds no friend row.
        if (agreed && !XJCommandText::isEmpty(notice->userID()))
            addFriends(notice->groupID(), {*notice->userID()}, XJSignedInUser::SSID());
        // Holds only the id that finds the invitation and the fields an answer changes; name,
        // group and description are left unset.
        XJFriendInvitation answered;
        answered.setID(notice->invitedID());
        // replyStatus 0 becomes status 1, and any other value becomes 2. The two scales differ, so
        // the reply value must not be stored as it is.
        answered.setStatus(agreed ? 1 : 2);
        answered.setOperDate(notice->operDate());
        answered.setReason(notice->reason().value_or(""));
        answered.setIsRead(true);
        XJDataHelper::updateFriendInvitationStatus(answered);
    }
    sendAck(*notice);
    tell(&XIFriend::onNotifyPlatformFriendAgreeOrRejectInviteUser, notice);
}

// The notice names a user and no group, so the friend is taken out wherever it stands before the
// acknowledgement goes out.
void XJFriendManager::onNotifyFriendRemoveUser(const std::shared_ptr<XJResponseNTE_FNREM>& notice)
{
    removeFriendEverywhere(notice->userID());
    sendAck(*notice);
    tell(&XIFriend::onNotifyFriendRemoveUser, notice);
}
