/*
 * Turns each group operation into a params object, wraps it in a request and sends it; nothing is
 * stored here. Changes whose failure must name the group go through sendChange, which notes the
 * group under the request's cmdOrder before sending. A hide-flag change keeps its whole params in
 * requestMap_ instead. Queries, as well as notice, picture, exit and delete requests, go out by
 * send without any note. Group, user and creator pointers are dereferenced without a test, so
 * callers must pass real objects.
 */
#include "IMSDK/manager/XJGroupManager.h"

#include "IMSDK/command/XJRequestGCT.h"
#include "IMSDK/command/XJRequestGDT.h"
#include "IMSDK/command/XJRequestGET.h"
#include "IMSDK/command/XJRequestGGI.h"
#include "IMSDK/command/XJRequestGGM.h"
#include "IMSDK/command/XJRequestGGMF.h"
#include "IMSDK/command/XJRequestGGN.h"
#include "IMSDK/command/XJRequestGIU.h"
#include "IMSDK/command/XJRequestGLT.h"
#include "IMSDK/command/XJRequestGLU.h"
#include "IMSDK/command/XJRequestGMF.h"
#include "IMSDK/command/XJRequestGRU.h"
#include "IMSDK/command/XJRequestGSM.h"
#include "IMSDK/command/XJRequestGSMF.h"
#include "IMSDK/command/XJRequestGSMN.h"
#include "IMSDK/command/XJRequestGSN.h"
#include "IMSDK/command/XJRequestGST.h"
#include "IMSDK/command/XJRequestGUO.h"
#include "IMSDK/command/XJRequestGUT.h"
#include "IMSDK/model/XJGroup.h"
#include "IMSDK/model/XJGroupCreator.h"
#include "IMSDK/model/XJUser.h"
#include "IMSDK/network/XISendCmd.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/TextPieces.h"

// Cancels the calls still queued on the main queue for this manager; one that ran later would use
// a destroyed object.
XJGroupManager::~XJGroupManager()
{
    oskit::MainQueue::cancelAllPerforms(this);
}

// With no sender set, the request is dropped silently: the caller gets no error and the listener
// no event.
void XJGroupManager::send(const std::shared_ptr<XJRequest>& request)
{
    if (auto sender = processCmd())
        sender->sendRequest(request);
}

// The note is made before the request goes out, so it is in place however soon the answer comes.
// The cmdOrder must therefore be fixed when the request is made, and a second change under the
// same number would replace the first note.
void XJGroupManager::sendChange(const std::shared_ptr<XJRequest>& request, PendingChange change)
{
    pendingChanges_[request->getCmdOrder()] = std::move(change);
    send(request);
}

// The numbers for type and user count are sent as decimal text, so a count of 3 goes out as "3".
void XJGroupManager::creatGroup(const std::shared_ptr<XJGroupCreator>& creator)
{
    auto params = std::make_shared<XJParamsGCT>();
    params->setType(std::to_string(creator->getType()));
    params->setName(creator->getName());
    params->setDesc(creator->desc());
    params->setVistace(creator->vistace());
    params->setTag(creator->tag());
    params->setUserCount(std::to_string(creator->userCount()));
    params->setPic(creator->pic());
    params->setUsers(creator->getUsers());
    // A group being created has no id yet, so its failure can be named only by the name asked for.
    sendChange(XJRequest::make<XJRequestGCT>(params), {std::nullopt, creator->getName()});
}

// The command takes no arguments, so the request is made without params.
void XJGroupManager::getAllGroups()
{
    send(XJRequest::make<XJRequestGLT>());
}

void XJGroupManager::getGroupInfo(const Text& groupID)
{
    auto params = std::make_shared<XJParamsGGI>();
    params->setGroupID(groupID);
    send(XJRequest::make<XJRequestGGI>(params));
}

void XJGroupManager::getGroupMembers(const Text& groupID)
{
    auto params = std::make_shared<XJParamsGLU>();
    params->setGroupID(groupID);
    send(XJRequest::make<XJRequestGLU>(params));
}

// Id and name are both taken from the group object, for the request and for the note that names
// the group if the change fails.
void XJGroupManager::addUsersToGroup_withUsers(const std::shared_ptr<XJGroup>& group, const Users& users)
{
    auto params = std::make_shared<XJParamsGIU>();
    params->setGroupID(group->ID());
    params->setGroupName(group->name());
    params->setUserList(users);
    sendChange(XJRequest::make<XJRequestGIU>(params), {group->ID(), group->name()});
}

void XJGroupManager::removeUsersFromGroup_withUsers(const std::shared_ptr<XJGroup>& group, const Users& users)
{
    auto params = std::make_shared<XJParamsGRU>();
    params->setGroupID(group->ID());
    params->setGroupName(group->name());
    params->setUsers(users);
    sendChange(XJRequest::make<XJRequestGRU>(params), {group->ID(), group->name()});
}

// Only the id is noted. The new name is not valid for the group until the server agrees, and the
// old one is not known here.
void XJGroupManager::renameGroup_withNewName(const Text& groupID, const Text& name)
{
    auto params = std::make_shared<XJParamsGMF>();
    params->setGroupID(groupID);
    params->setNName(name);
    sendChange(XJRequest::make<XJRequestGMF>(params), {groupID, std::nullopt});
}

// The new owner's id, name and SSID all come from the user object, so it should be filled in
// before the call.
void XJGroupManager::changeOwner_toUser(const Text& groupID, const std::shared_ptr<XJUser>& user)
{
    auto params = std::make_shared<XJParamsGUO>();
    params->setGroupID(groupID);
    params->setOwID(user->ID());
    params->setOwName(user->name());
    params->setOwSSID(user->ssid());
    sendChange(XJRequest::make<XJRequestGUO>(params), {groupID, std::nullopt});
}

// Goes out by send, so pendingChanges_ holds nothing about it.
void XJGroupManager::setGroupNotice_withNotice(const Text& groupID, const Text& notice)
{
    auto params = std::make_shared<XJParamsGSN>();
    params->setGroupID(groupID);
    params->setNotice(notice);
    send(XJRequest::make<XJRequestGSN>(params));
}

void XJGroupManager::getGroupNotice(const Text& groupID)
{
    auto params = std::make_shared<XJParamsGGN>();
    params->setGroupID(groupID);
    send(XJRequest::make<XJRequestGGN>(params));
}

// Leaving, like deleting below, sends id and name but makes no note in pendingChanges_.
void XJGroupManager::exitGroup(const std::shared_ptr<XJGroup>& group)
{
    auto params = std::make_shared<XJParamsGET>();
    params->setGroupID(group->ID());
    params->setGroupName(group->name());
    send(XJRequest::make<XJRequestGET>(params));
}

void XJGroupManager::deleteGroup(const std::shared_ptr<XJGroup>& group)
{
    auto params = std::make_shared<XJParamsGDT>();
    params->setGroupID(group->ID());
    params->setGroupName(group->name());
    send(XJRequest::make<XJRequestGDT>(params));
}

void XJGroupManager::updateGroupPic_withPic(const Text& groupID, const Text& pic)
{
    auto params = std::make_shared<XJParamsGUT>();
    params->setGroupID(groupID);
    params->setPic(pic);
    send(XJRequest::make<XJRequestGUT>(params));
}

void XJGroupManager::getGroupManager(const Text& groupID)
{
    auto params = std::make_shared<XJParamsGGM>();
    params->setGroupID(groupID);
    send(XJRequest::make<XJRequestGGM>(params));
}

// One request serves for both giving and taking away the manager role. Users "u1" and "u2" with
// isManager true are sent as role "1" and users "u1|u2".
void XJGroupManager::setGroupManger_isManager_withUsers(const Text& groupID, bool isManager,
                                                        const std::vector<std::string>& userIDs)
{
    auto params = std::make_shared<XJParamsGSM>();
    params->setGroupID(groupID);
    params->setBGroupRole(isManager ? "1" : "0");
    params->setUsers(oskit::TextPieces::join(userIDs, "|"));
    sendChange(XJRequest::make<XJRequestGSM>(params), {groupID, std::nullopt});
}

// The nickname applies to one member within one group, so both ids are sent, but the note for a
// failure keeps only the group.
void XJGroupManager::setGroupMemberNick_withMemberID_andNickName(const Text& groupID, const Text& memberID,
                                                                 const Text& nickName)
{
    auto params = std::make_shared<XJParamsGSMN>();
    params->setGroupID(groupID);
    params->setMemberID(memberID);
    params->setNickName(nickName);
    sendChange(XJRequest::make<XJRequestGSMN>(params), {groupID, std::nullopt});
}

// Group and flag are packed into one text: group "g1" with flag 1 is sent as "g1;1". A missing
// group id leaves the part before ";" empty.
void XJGroupManager::setGroupMsgHideFlag_hideFlag(const Text& groupID, int64_t hideFlag)
{
    auto params = std::make_shared<XJParamsGSMF>();
    params->setData(groupID.value_or("") + ";" + std::to_string(hideFlag));
    auto request = XJRequest::make<XJRequestGSMF>(params);
    // The reply names neither the group nor the flag: they are found again by the cmdOrder.
    requestMap_[std::to_string(request->getCmdOrder())] = params;
    // Sent only after the params are kept, so that the reply finds them.
    send(request);
}

// Asks for several groups in one request, with "g1" and "g2" sent as "g1|g2". A group without an
// id adds an empty piece instead of being left out, so the others keep their positions.
void XJGroupManager::getGroupHideFlag(const Groups& groups)
{
    std::vector<std::string> groupIDs;
    for (const auto& group : groups)
        groupIDs.push_back(group->ID().value_or(""));
    auto params = std::make_shared<XJParamsGGMF>();
    params->setData(oskit::TextPieces::join(groupIDs, "|"));
    send(XJRequest::make<XJRequestGGMF>(params));
}

// Sends the whole set of properties, not just the changed ones. Callers should start from a fully
// loaded group, because an unset field goes into the request as it stands.
void XJGroupManager::updateGroupInfo(const std::shared_ptr<XJGroup>& group)
{
    auto params = std::make_shared<XJParamsGST>();
    params->setGroupID(group->ID());
    params->setGroupName(group->name());
    params->setPic(group->pic());
    params->setUserCount(group->userCount());
    params->setIndex(group->index());
    params->setDesc(group->desc());
    params->setNote(group->note());
    params->setTag(group->tag());
    params->setFlag(group->flag());
    params->setViAce(group->visiterAce());
    sendChange(XJRequest::make<XJRequestGST>(params), {group->ID(), group->name()});
}
