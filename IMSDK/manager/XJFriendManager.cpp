/*
 * Turns calls on the friend book into requests for the server and remembers each one it hands
 * over. The public methods copy their arguments into a parameter object, build the matching
 * request and pass it to send(), which stores it by command order before the sender gets it.
 * takeSentRequest() later removes it by order and code, so what was asked can be matched with its
 * answer. The map of sent requests is the state they share, and sentLock_ guards it.
 */
#include "IMSDK/manager/XJFriendManager.h"

#include "IMSDK/command/XJRequestAUR.h"
#include "IMSDK/command/XJRequestCGR.h"
#include "IMSDK/command/XJRequestDLG.h"
#include "IMSDK/command/XJRequestFAIU.h"
#include "IMSDK/command/XJRequestFIU.h"
#include "IMSDK/command/XJRequestFRMU.h"
#include "IMSDK/command/XJRequestGUL.h"
#include "IMSDK/command/XJRequestMVU.h"
#include "IMSDK/command/XJRequestRMU.h"
#include "IMSDK/command/XJRequestRNG.h"
#include "IMSDK/model/XJFriendInvitation.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/XISendCmd.h"
#include "IMSDK/utilites/XJUtil.h"
#include "oskit/foundation/TextPieces.h"

void XJFriendManager::send(const std::shared_ptr<XJRequest>& request)
{
    // Without a sender the request is dropped: it is not recorded, and the caller is not told.
    auto sender = processCmd();
    if (!sender)
        return;
    {
        // Recorded before sending, since an answer handled on another thread could otherwise look
        // for the request before it is in the map. The lock is released before sendRequest, so the
        // sender may call back into this manager without a deadlock.
        std::lock_guard guard(sentLock_);
        sentRequests_[request->getCmdOrder()] = request;
    }
    sender->sendRequest(request);
}

std::shared_ptr<XJRequest> XJFriendManager::takeSentRequest(int32_t cmdOrder, int16_t cmdCode)
{
    std::lock_guard guard(sentLock_);
    const auto found = sentRequests_.find(cmdOrder);
    // Both order and code must match. On a wrong code the entry stays, so the right answer can
    // still claim it.
    if (found == sentRequests_.end() || found->second->getCmdCode() != cmdCode)
        return nullptr;
    // The pointer is copied before erase destroys the map's own. A second call with the same order
    // finds nothing, so a request is handed out once.
    auto request = found->second;
    sentRequests_.erase(found);
    return request;
}

void XJFriendManager::getUserList()
{
    auto params = std::make_shared<XJParamsGUL>();
    params->setNFlag("1");
    params->setSyncID("0");
    send(XJRequest::make<XJRequestGUL>(params));
}

void XJFriendManager::addUser_withUserList(const Text& friendGroupID, const IDList& userIDs)
{
    auto params = std::make_shared<XJParamsAUR>();
    // The ids travel as one text: "a" and "b" become "a;b".
    params->setUserIDs(oskit::TextPieces::join(userIDs, ";"));
    params->setGroupID(friendGroupID);
    send(XJRequest::make<XJRequestAUR>(params));
}

void XJFriendManager::removeUser_withUserIDList(const Text& friendGroupID, const IDList& userIDs)
{
    auto params = std::make_shared<XJParamsRMU>();
    params->setUserIDs(oskit::TextPieces::join(userIDs, ";"));
    params->setGroupID(friendGroupID);
    send(XJRequest::make<XJRequestRMU>(params));
}

void XJFriendManager::createFriendGroup(const Text& name)
{
    auto params = std::make_shared<XJParamsCGR>();
    params->setGroupName(name);
    send(XJRequest::make<XJRequestCGR>(params));
}

void XJFriendManager::renameFriendGroup_withGroupName(const Text& friendGroupID, const Text& name)
{
    auto params = std::make_shared<XJParamsRNG>();
    params->setGroupID(friendGroupID);
    params->setGroupName(name);
    send(XJRequest::make<XJRequestRNG>(params));
}

void XJFriendManager::deleteFriendGroup(const Text& friendGroupID)
{
    auto params = std::make_shared<XJParamsDLG>();
    params->setGroupID(friendGroupID);
    send(XJRequest::make<XJRequestDLG>(params));
}

void XJFriendManager::moveFriendGroup_ToNewGroup_withUserIDList(const Text& friendGroupID, const Text& newFriendGroupID,
                                                                const IDList& userIDs)
{
    auto params = std::make_shared<XJParamsMVU>();
    params->setUserIDs(oskit::TextPieces::join(userIDs, ";"));
    params->setGroupID(friendGroupID);
    params->setTheNewGroupID(newFriendGroupID);
    send(XJRequest::make<XJRequestMVU>(params));
}

void XJFriendManager::friendInviteUser_toGroup_andDesc(const std::shared_ptr<XJUser>& user, const Text& friendGroupID,
                                                       const Text& desc)
{
    auto params = std::make_shared<XJParamsFIU>();
    // A new id for each call, so inviting the same user twice makes two separate invitations. user
    // is dereferenced below and must not be null.
    params->setInviteID(XJUtil::newGuid());
    params->setInviteUserID(user->ID());
    params->setInviteUserName(user->name());
    params->setGroupID(friendGroupID);
    params->setDesc(desc);
    send(XJRequest::make<XJRequestFIU>(params));
}

void XJFriendManager::friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree(
    const std::shared_ptr<XJFriendInvitation>& invitation, const Text& friendGroupID, const Text& reason, bool isAgree)
{
    auto params = std::make_shared<XJParamsFAIU>();
    params->setInviteID(invitation->ID());
    params->setUserID(invitation->userID());
    params->setUserName(invitation->userName());
    // Two groups travel in separate fields: the one named by the invitation here, and the one the
    // caller passes as the invited group.
    params->setGroupID(invitation->groupID());
    params->setInvitedGroupID(friendGroupID);
    // The reply status runs against the usual sense of a flag: "0" agrees and "1" rejects.
    params->setReplyStatus(isAgree ? "0" : "1");
    params->setReason(reason);
    send(XJRequest::make<XJRequestFAIU>(params));
}

void XJFriendManager::friendRemoveInvitedUser_andUser(const Text& friendGroupID, const std::shared_ptr<XJUser>& user)
{
    auto params = std::make_shared<XJParamsFRMU>();
    params->setInvitedUserID(user->ID());
    params->setInvitedUserName(user->name());
    params->setGroupID(friendGroupID);
    send(XJRequest::make<XJRequestFRMU>(params));
}
