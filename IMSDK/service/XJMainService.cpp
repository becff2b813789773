/*
 * Passes SDK requests to the client's login, organisation, message, group and friend managers and
 * answers at once with a code, while the outcome follows as a notification. The managers belong to
 * one shared client, and login and the code requests attach this object to it before they use
 * them. Sends name a message by id: the record is read from the local store and its sender
 * compared with the session user before it goes on. Some group requests likewise look the group up
 * first and refuse an unknown id. Calls and meetings are built here as command records and leave
 * through the message manager.
 */
#include "IMSDK/service/XJMainService.h"

#include <set>

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/filetransfer/XJFileULManager.h"
#include "IMSDK/manager/XJFriendManager.h"
#include "IMSDK/manager/XJGroupManager.h"
#include "IMSDK/manager/XJLoginManager.h"
#include "IMSDK/manager/XJMsgManager.h"
#include "IMSDK/manager/XJOrgManager.h"
#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJAttach.h"
#include "IMSDK/model/XJGroupCreator.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJServerInfo.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/service/XJIMClient.h"
#include "IMSDK/network/XJCmdUtil.h"
#include "IMSDK/utilites/XJUtil.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/TextCase.h"

namespace {

// The instance is asked for on every use and not kept, so each request works with the managers the
// client holds at that moment.
const std::shared_ptr<XJIMClient>& client()
{
    return XJIMClient::getInstance();
}

// Hands a request on to a manager; without one it is dropped. Either way the request is
// accepted: the outcome arrives later as a notification. The manager is held by a copy so that
// a request which replaces it in the client still finishes on a live object.
template <typename Manager, typename Method, typename... Args>
int64_t forwardTo(std::shared_ptr<Manager> manager, Method method, Args&&... args)
{
    // Whatever the method returns is discarded, so callers cannot tell from the code whether there
    // was a manager to take the request.
    if (manager)
        ((*manager).*method)(std::forward<Args>(args)...);
    return XJIM::NO_ERR();
}

// Audio (0) and video (1) calls are named for their kind; any other type keeps its name.
void nameCall(XJAVCmd& cmd, uint64_t type, const char* audio, const char* video)
{
    // With any other type, an answer keeps the name of the command it answers, while a command
    // fresh from callCommandTo has been given no name at all.
    if (type == 0)
        cmd.setCmdName(audio);
    else if (type == 1)
        cmd.setCmdName(video);
}

// Common part of starting and ending a call. The guid is a parameter because a start makes a new
// one, while an end has to repeat the one its call began with.
std::shared_ptr<XJAVCmd> callCommandTo(const XJUser& user, const XJMainService::Text& cmdGuid,
                                       const XJMainService::Text& subject, const XJMainService::Text& body)
{
    auto cmd = std::make_shared<XJAVCmd>();
    cmd->setCmdGuid(cmdGuid);
    cmd->setReceivedID(user.ID());
    cmd->setSsid(user.ssid());
    cmd->setSubject(subject);
    cmd->setBody(body);
    return cmd;
}

} // namespace

void XJMainService::wireClient()
{
    // shared_from_this works only once a shared_ptr owns this object; before that it throws
    // std::bad_weak_ptr. The wiring therefore happens on request and cannot be moved into the
    // constructor.
    client()->setListener(shared_from_this());
}

// ---- Session and login -----------------------------------------------------------------------

int64_t XJMainService::loginWithAccount_andPwd_andIP_andPort_andDomain_andVerifyCode(const Text& account,
                                                                                     const Text& pwd, const Text& ip,
                                                                                     int32_t port, const Text& domain,
                                                                                     const Text& verifyCode)
{
    // A missing message code makes the longer form skip setMsgCode. An empty text would not do the
    // same, since it counts as a value and would be set.
    return loginWithAccount_andPwd_andIP_andPort_andDomain_andVerifyCode_andMsgCode(account, pwd, ip, port, domain,
                                                                                    verifyCode, std::nullopt);
}

int64_t XJMainService::loginWithAccount_andPwd_andIP_andPort_andDomain_andVerifyCode_andMsgCode(
    const Text& account, const Text& pwd, const Text& ip, int32_t port, const Text& domain, const Text& verifyCode,
    const Text& msgCode)
{
    // The login manager is used below without a null test, so the client has to be wired before it
    // is fetched.
    wireClient();
    const auto& login = client()->getLoginManager();
    // A second login is refused before any field is written, so the running session keeps its
    // server, account and password.
    if (login->isOnline())
        return XJIM::ERR_LOGINED();
    auto info = login->loginInfo();
    info->setLoginServer(ip);
    info->setLoginPort(static_cast<int16_t>(port));
    info->setAccount(account);
    info->setPassword(pwd);
    info->setDomain(domain);
    login->setVerifyCode(verifyCode);
    // A login without a message code leaves the manager's earlier one alone. The verify code above
    // is different: it is replaced at every login, even by a missing value.
    if (msgCode)
        login->setMsgCode(msgCode);
    // Connecting comes last, when the account, password, domain and codes are all in place.
    login->connectServer(XJServerInfo::initWithIP_andPort(ip, static_cast<uint64_t>(static_cast<int64_t>(port))));
    return XJIM::NO_ERR();
}

int64_t XJMainService::getSMSCode_andSaasName(const Text& mobile, const Text& saasName)
{
    // The code screen can come before any login attempt; without the wiring there is no manager
    // to ask, so this request wires the client as the message-code request does.
    wireClient();
    client()->getLoginManager()->getSMSCode_andSaasName(mobile, saasName);
    return XJIM::NO_ERR();
}

int64_t XJMainService::getMssgageCodeWithMoileNumber_andSaasName_andLoginServer_andServerPort(const Text& mobile,
                                                                                              const Text& saasName,
                                                                                              const Text& loginServer,
                                                                                              int64_t port)
{
    // The code can be asked for before any login, so the wiring is done here too. Server and port
    // travel as arguments and are not written to the login info by this method.
    wireClient();
    client()->getLoginManager()->getMssgageCodeWithMoileNumber_andSaasName_andLoginServer_andServerPort(
        mobile, saasName, loginServer, port);
    return XJIM::NO_ERR();
}

int64_t XJMainService::logout()
{
    // Without a login manager there is no session to end, and the answer is still NO_ERR.
    return forwardTo(client()->getLoginManager(), &XJLoginManager::logout);
}

int64_t XJMainService::clientEnterBackground()
{
    return forwardTo(client()->getLoginManager(), &XJLoginManager::clientEnterBackground);
}

int64_t XJMainService::clientEnterForeground()
{
    return forwardTo(client()->getLoginManager(), &XJLoginManager::clientEnterForeground);
}

int64_t XJMainService::editUserPassword_withNewPwd(const Text& oldPwd, const Text& newPwd)
{
    // The old password goes first. Both have the same type, so the compiler would not notice if
    // they were swapped.
    return forwardTo(client()->getLoginManager(), &XJLoginManager::setUserPassword_withNewPwd, oldPwd, newPwd);
}

int64_t XJMainService::sendCustomCMD_andParams_andProp_andBody(int16_t cmdCode, const IDList& params,
                                                               const PropMap& props, const Text& body)
{
    return forwardTo(client()->getLoginManager(), &XJLoginManager::sendCustomCMD_andParams_andProp_andBody,
                     cmdCode, params, props, body);
}

int64_t XJMainService::sendScanQRCodeWithGuid(const Text& guid)
{
    return forwardTo(client()->getLoginManager(), &XJLoginManager::sendScanQRCodeWithGuid, guid);
}

bool XJMainService::isOnline() const
{
    const auto& login = client()->getLoginManager();
    // A missing manager counts as offline. The requests guarded by this test can therefore be made
    // before the client is wired and simply return ERR_USER_OFFLINE.
    return login && login->isOnline();
}

bool XJMainService::isLogined() const
{
    const auto& login = client()->getLoginManager();
    return login && login->isLogined();
}

std::shared_ptr<XJLoginInfo> XJMainService::getLoginInfo() const
{
    const auto& login = client()->getLoginManager();
    // Null means that no login manager exists yet. Callers have to allow for it, as
    // isSentBySignedInUser does.
    return login ? login->loginInfo() : nullptr;
}

bool XJMainService::isUpdatingOrg() const
{
    const auto& org = client()->getOrgManager();
    // False covers two cases: no update is running, or there is no organisation manager yet.
    return org && org->isUpdatingOrg();
}

// ---- Organisation and users ------------------------------------------------------------------

int64_t XJMainService::getEntireOrg()
{
    // Unlike the forwarding requests, this one tells the caller straight away that the session is
    // offline, so no notification should be waited for.
    if (!isOnline())
        return XJIM::ERR_USER_OFFLINE();
    client()->getOrgManager()->getEntireOrg();
    return XJIM::NO_ERR();
}

int64_t XJMainService::getOrgAllUserInfo(const Text& orgType)
{
    if (!isOnline())
        return XJIM::ERR_USER_OFFLINE();
    client()->getOrgManager()->getOrgAllUserInfo(orgType);
    return XJIM::NO_ERR();
}

int64_t XJMainService::subscribeUser(const IDList& userIDs)
{
    // The online state is not tested here, so NO_ERR comes back offline as well. The other
    // forwarding requests of this section behave the same way.
    return forwardTo(client()->getOrgManager(), &XJOrgManager::subscribeUser, userIDs);
}

int64_t XJMainService::getUserInfo_withParamNames(const Text& userID, const Text& paramNames)
{
    return forwardTo(client()->getOrgManager(), &XJOrgManager::getUserInfo_withParamNames, userID, paramNames);
}

int64_t XJMainService::setUserInfo(const std::shared_ptr<XJUser>& user)
{
    return forwardTo(client()->getOrgManager(), &XJOrgManager::setUserInfo, user);
}

int64_t XJMainService::mobileUploadBadge(int64_t badge)
{
    return forwardTo(client()->getOrgManager(), &XJOrgManager::mobileUploadBadge, badge);
}

int64_t XJMainService::getAPPList()
{
    return forwardTo(client()->getOrgManager(), &XJOrgManager::getAPPList);
}

// ---- Messages --------------------------------------------------------------------------------

bool XJMainService::isSentBySignedInUser(const XJMessage& msg) const
{
    auto info = getLoginInfo();
    if (!info || !info->userID())
        return true; // no session user yet: nothing to compare with
    // Case is ignored, so "AB12" and "ab12" are the same user. A message without a sender is
    // compared as an empty id and therefore does not match a session user with a real one.
    return oskit::TextCase::lowercase(*info->userID()) == oskit::TextCase::lowercase(msg.fromID().value_or(""));
}

// Gives the message manager the ids of messages that still have an attachment in the upload list,
// so that it can tell them from the other unfinished sends.
void XJMainService::failSendsCutOff()
{
    // Several attachments can belong to one message, and the set keeps its id once. Entries
    // without a message id are skipped, as they point at no message.
    std::set<std::string> uploading;
    for (const auto& attach : XJFileULManager::getInstance().attachList())
        if (attach && attach->msgID())
            uploading.insert(*attach->msgID());
    forwardTo(client()->getMsgManager(), &XJMsgManager::failSendsCutOff, uploading);
}

int64_t XJMainService::sendMessage(const Text& msgID)
{
    // Only a stored message can be sent, because the id is all that arrives here. An unknown id
    // and a message from another sender get the same error code, and neither reaches the message
    // manager.
    auto msg = XJDataHelper::getNormalMsgByID(msgID);
    if (!msg || !isSentBySignedInUser(*msg))
        return XJIM::ERR_PARAM_ILLEGAL();
    return forwardTo(client()->getMsgManager(), &XJMsgManager::sendMsg, msg);
}

int64_t XJMainService::sendGroupMessage(const Text& msgID)
{
    // Applies the same two refusals as sendMessage, but with the group lookup.
    // XJIM::sendStoredMessage has to choose the method that fits the message for this reason.
    auto msg = XJDataHelper::getGMsgByID(msgID);
    if (!msg || !isSentBySignedInUser(*msg))
        return XJIM::ERR_PARAM_ILLEGAL();
    return forwardTo(client()->getMsgManager(), &XJMsgManager::sendGroupMsg, msg);
}

int64_t XJMainService::getOfflineMsg()
{
    return forwardTo(client()->getMsgManager(), &XJMsgManager::getOfflineMsg);
}

int64_t XJMainService::setNomalMsgReaded(const std::shared_ptr<XJNormalMsg>& msg)
{
    // This request takes the record itself, as do those for undoing a message and saving a
    // favourite, so no store lookup or sender comparison happens on the way.
    return forwardTo(client()->getMsgManager(), &XJMsgManager::setNomalMsgReaded, msg);
}

int64_t XJMainService::setGMsgReaded(const std::shared_ptr<XJGroupMsg>& msg)
{
    return forwardTo(client()->getMsgManager(), &XJMsgManager::setGMsgReaded, msg);
}

int64_t XJMainService::undoMessage(const std::shared_ptr<XJMessage>& msg)
{
    return forwardTo(client()->getMsgManager(), &XJMsgManager::undoMessage, msg);
}

int64_t XJMainService::saveCollectMsg(const std::shared_ptr<XJMessage>& msg)
{
    return forwardTo(client()->getMsgManager(), &XJMsgManager::saveCollectMsg, msg);
}

int64_t XJMainService::getCollectMsg()
{
    return forwardTo(client()->getMsgManager(), &XJMsgManager::getCollectMsg);
}

int64_t XJMainService::removeCollectMsg(const Text& collectID)
{
    return forwardTo(client()->getMsgManager(), &XJMsgManager::removeCollectMsg, collectID);
}

// ---- Groups ----------------------------------------------------------------------------------

int64_t XJMainService::createGroup_withDesc_withPic_withUserList(const Text& name, const Text& desc, const Text& pic,
                                                                 const IDList& userIDs)
{
    if (!isOnline())
        return XJIM::ERR_USER_OFFLINE();
    // The limit applies to the list as given: a list of exactly MAX_GROUP_MEMBERS ids passes and
    // one more is refused. An id that appears twice counts twice.
    if (userIDs.size() > MAX_GROUP_MEMBERS())
        return XJIM::ERR_PARAM_ILLEGAL();
    auto creator = std::make_shared<XJGroupCreator>();
    creator->createPersonGroup_andDesc_andPic_andTag_andVistace(name, desc, pic, "", "");
    // The ids are turned into user records from the local store, so the creator works with users
    // and not with bare ids.
    creator->setUsers(XJDataHelper::getUserByUserIDList(userIDs));
    client()->getGroupmanager()->creatGroup(creator);
    return XJIM::NO_ERR();
}

int64_t XJMainService::createDiscussionWithUserList(const IDList& userIDs)
{
    if (!isOnline())
        return XJIM::ERR_USER_OFFLINE();
    auto creator = std::make_shared<XJGroupCreator>();
    // A discussion is described by its members alone; no name, description or picture is passed
    // on.
    creator->createDiscussion();
    creator->setUsers(XJDataHelper::getUserByUserIDList(userIDs));
    client()->getGroupmanager()->creatGroup(creator);
    return XJIM::NO_ERR();
}

int64_t XJMainService::getGroupMembers(const Text& groupID)
{
    return forwardTo(client()->getGroupmanager(), &XJGroupManager::getGroupMembers, groupID);
}

int64_t XJMainService::inviteGroupMembers_withUserList(const Text& groupID, const IDList& userIDs)
{
    // The session is tested before the group, so an unknown group id reported while offline gives
    // ERR_USER_OFFLINE and not ERR_PARAM_ILLEGAL.
    if (!isOnline())
        return XJIM::ERR_USER_OFFLINE();
    auto group = XJDataHelper::getGroupByID(groupID);
    if (!group)
        return XJIM::ERR_PARAM_ILLEGAL();
    client()->getGroupmanager()->addUsersToGroup_withUsers(group, XJDataHelper::getUserByUserIDList(userIDs));
    return XJIM::NO_ERR();
}

int64_t XJMainService::deleteGroupMembers_withUserList(const Text& groupID, const IDList& userIDs)
{
    // An unknown group is refused whether or not there is a connection, since this method makes no
    // online test of its own.
    auto group = XJDataHelper::getGroupByID(groupID);
    if (!group)
        return XJIM::ERR_PARAM_ILLEGAL();
    // The user lookup runs only when there is a manager to receive its result. As an argument of
    // forwardTo it would run in either case.
    if (auto manager = client()->getGroupmanager())
        manager->removeUsersFromGroup_withUsers(group, XJDataHelper::getUserByUserIDList(userIDs));
    return XJIM::NO_ERR();
}

int64_t XJMainService::renameGroup_withNewName(const Text& groupID, const Text& name)
{
    // The id is not looked up first, so an unknown group also gets NO_ERR here and is left to the
    // manager. Changing the owner and the notice requests work the same way.
    return forwardTo(client()->getGroupmanager(), &XJGroupManager::renameGroup_withNewName, groupID, name);
}

int64_t XJMainService::changeGroupOwner_withUser(const Text& groupID, const std::shared_ptr<XJUser>& user)
{
    return forwardTo(client()->getGroupmanager(), &XJGroupManager::changeOwner_toUser, groupID, user);
}

int64_t XJMainService::getAllGroups()
{
    if (!isOnline())
        return XJIM::ERR_USER_OFFLINE();
    client()->getGroupmanager()->getAllGroups();
    return XJIM::NO_ERR();
}

int64_t XJMainService::setGroupNotice_withNotice(const Text& groupID, const Text& notice)
{
    return forwardTo(client()->getGroupmanager(), &XJGroupManager::setGroupNotice_withNotice, groupID, notice);
}

int64_t XJMainService::getGroupNotice(const Text& groupID)
{
    return forwardTo(client()->getGroupmanager(), &XJGroupManager::getGroupNotice, groupID);
}

int64_t XJMainService::exitGroup(const Text& groupID)
{
    // The manager wants the group record and not its id, so the record has to be found first. The
    // check keeps a null group from being passed on; deleteGroup follows the same steps.
    auto group = XJDataHelper::getGroupByID(groupID);
    if (!group)
        return XJIM::ERR_PARAM_ILLEGAL();
    return forwardTo(client()->getGroupmanager(), &XJGroupManager::exitGroup, group);
}

int64_t XJMainService::deleteGroup(const Text& groupID)
{
    auto group = XJDataHelper::getGroupByID(groupID);
    if (!group)
        return XJIM::ERR_PARAM_ILLEGAL();
    return forwardTo(client()->getGroupmanager(), &XJGroupManager::deleteGroup, group);
}

int64_t XJMainService::updateGroupPic_withPic(const Text& groupID, const Text& pic)
{
    // The lookup only establishes that the group is known locally. The record is then dropped, and
    // it is the id that goes to the manager.
    if (!XJDataHelper::getGroupByID(groupID))
        return XJIM::ERR_PARAM_ILLEGAL();
    return forwardTo(client()->getGroupmanager(), &XJGroupManager::updateGroupPic_withPic, groupID, pic);
}

int64_t XJMainService::getGroupManager(const Text& groupID)
{
    return forwardTo(client()->getGroupmanager(), &XJGroupManager::getGroupManager, groupID);
}

int64_t XJMainService::setGroupManger_isManager_withUsers(const Text& groupID, bool isManager, const IDList& userIDs)
{
    // One flag goes with the whole list, so giving the role to some members and taking it from
    // others needs two requests.
    return forwardTo(client()->getGroupmanager(), &XJGroupManager::setGroupManger_isManager_withUsers,
                     groupID, isManager, userIDs);
}

int64_t XJMainService::setGroupMemberNick_withMemberID_andNickName(const Text& groupID, const Text& memberID,
                                                                   const Text& nickName)
{
    // Group id, member id and nickname are all the same type, so their order here is the only
    // thing that tells them apart.
    return forwardTo(client()->getGroupmanager(), &XJGroupManager::setGroupMemberNick_withMemberID_andNickName,
                     groupID, memberID, nickName);
}

int64_t XJMainService::setGroupMsgHideFlag_hideFlag(const Text& groupID, int64_t hideFlag)
{
    return forwardTo(client()->getGroupmanager(), &XJGroupManager::setGroupMsgHideFlag_hideFlag, groupID, hideFlag);
}

int64_t XJMainService::updateGroupInfo(const std::shared_ptr<XJGroup>& group)
{
    return forwardTo(client()->getGroupmanager(), &XJGroupManager::updateGroupInfo, group);
}

// ---- Friends ---------------------------------------------------------------------------------

int64_t XJMainService::getUserList()
{
    // The friend requests in this section forward without testing the session or the store. The
    // friendGroupID some of them take is passed on as it is and not checked against the chat
    // groups.
    return forwardTo(client()->getFriendManager(), &XJFriendManager::getUserList);
}

int64_t XJMainService::addUser_withUserIDList(const Text& friendGroupID, const IDList& userIDs)
{
    // The ids are passed on unresolved, whereas inviting members to a chat group turns them into
    // user records first.
    return forwardTo(client()->getFriendManager(), &XJFriendManager::addUser_withUserList, friendGroupID, userIDs);
}

int64_t XJMainService::removeUser_withUserIDList(const Text& friendGroupID, const IDList& userIDs)
{
    return forwardTo(client()->getFriendManager(), &XJFriendManager::removeUser_withUserIDList, friendGroupID, userIDs);
}

int64_t XJMainService::createFriendGroup(const Text& name)
{
    return forwardTo(client()->getFriendManager(), &XJFriendManager::createFriendGroup, name);
}

int64_t XJMainService::renameFriendGroup_withGroupName(const Text& friendGroupID, const Text& name)
{
    return forwardTo(client()->getFriendManager(), &XJFriendManager::renameFriendGroup_withGroupName,
                     friendGroupID, name);
}

int64_t XJMainService::deleteFriendGroup(const Text& friendGroupID)
{
    return forwardTo(client()->getFriendManager(), &XJFriendManager::deleteFriendGroup, friendGroupID);
}

int64_t XJMainService::moveFriendGroup_ToNewGroup_withUserIDList(const Text& friendGroupID,
                                                                 const Text& newFriendGroupID, const IDList& userIDs)
{
    // The group the users leave comes before the one they join. Swapping the two would compile and
    // ask for the opposite move.
    return forwardTo(client()->getFriendManager(), &XJFriendManager::moveFriendGroup_ToNewGroup_withUserIDList,
                     friendGroupID, newFriendGroupID, userIDs);
}

int64_t XJMainService::friendInviteUser_toGroup_andDesc(const std::shared_ptr<XJUser>& user, const Text& friendGroupID,
                                                        const Text& desc)
{
    return forwardTo(client()->getFriendManager(), &XJFriendManager::friendInviteUser_toGroup_andDesc,
                     user, friendGroupID, desc);
}

int64_t XJMainService::friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree(
    const std::shared_ptr<XJFriendInvitation>& invitation, const Text& friendGroupID, const Text& reason, bool isAgree)
{
    // Accepting and refusing share this one path, and isAgree decides which it is. The reason is
    // passed on in both cases.
    return forwardTo(client()->getFriendManager(),
                     &XJFriendManager::friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree,
                     invitation, friendGroupID, reason, isAgree);
}

int64_t XJMainService::friendRemoveInvitedUser_andUser(const Text& friendGroupID, const std::shared_ptr<XJUser>& user)
{
    return forwardTo(client()->getFriendManager(), &XJFriendManager::friendRemoveInvitedUser_andUser,
                     friendGroupID, user);
}

// ---- Calls and meetings ----------------------------------------------------------------------

std::shared_ptr<XJAVCmd> XJMainService::startAVChat_andSubject_andType_andBody(const std::shared_ptr<XJUser>& user,
                                                                               const Text& subject, uint64_t type,
                                                                               const Text& body)
{
    // The user is dereferenced and so must not be null. The new guid identifies the call, and the
    // caller finds it in the returned command when it later has to end the call.
    auto cmd = callCommandTo(*user, XJUtil::newGuid(), subject, body);
    // Type 0 gives "AudioReq" and type 1 gives "VideoReq". Ending the same call uses the matching
    // "AudioEnd" or "VideoEnd".
    nameCall(*cmd, type, "AudioReq", "VideoReq");
    // The code from forwardTo is ignored, so the command is returned even when there was no
    // message manager to send it.
    forwardTo(client()->getMsgManager(), &XJMsgManager::sendAVRequestCmd, cmd);
    return cmd;
}

int64_t XJMainService::stopAVChat_withCmdGuid_andSubject_andType_andBody(const std::shared_ptr<XJUser>& user,
                                                                         const Text& cmdGuid, const Text& subject,
                                                                         uint64_t type, const Text& body)
{
    // A new command is built for the end, so the caller has to supply the guid of the call being
    // ended. As with the start, user must not be null.
    auto cmd = callCommandTo(*user, cmdGuid, subject, body);
    nameCall(*cmd, type, "AudioEnd", "VideoEnd");
    return forwardTo(client()->getMsgManager(), &XJMsgManager::sendAVRequestCmd, cmd);
}

int64_t XJMainService::acceptAVChat_andSubject_andReason_andType(const std::shared_ptr<XJAVCmd>& cmd,
                                                                 const Text& subject, const Text& /*reason*/,
                                                                 uint64_t type)
{
    // The answer reuses the caller's command and changes it in place, so it still carries the guid
    // it came with. Its name is that of a request, not an end: type 1 gives "VideoReq".
    nameCall(*cmd, type, "AudioReq", "VideoReq");
    // The return code is what marks the answer as an acceptance, as opposed to the values used in
    // rejectAVChat.
    cmd->setReturnCode(1);
    cmd->setSubject(subject);
    return forwardTo(client()->getMsgManager(), &XJMsgManager::sendAVReturnCmd, cmd);
}

int64_t XJMainService::rejectAVChat_andSubject_andReason_andType_isBusy(const std::shared_ptr<XJAVCmd>& cmd,
                                                                        const Text& subject, const Text& reason,
                                                                        uint64_t type, bool isBusy)
{
    nameCall(*cmd, type, "AudioReq", "VideoReq");
    // Zero means a plain refusal here and not success: 0 is declined, 2 is busy, and 1 is kept for
    // acceptance. With isBusy set, a refused call goes out with 2.
    cmd->setReturnCode(isBusy ? 2 : 0);
    cmd->setSubject(subject);
    cmd->setReason(reason);
    return forwardTo(client()->getMsgManager(), &XJMsgManager::sendAVReturnCmd, cmd);
}

std::shared_ptr<XJAVCmd> XJMainService::startAVMeeting_andSubject_andMeetingDate_andDeviceType_andBody_andCmdName(
    const UserList& users, const Text& subject, const Text& meetingDate, uint64_t /*deviceType*/, const Text& body,
    const Text& cmdName)
{
    auto cmd = std::make_shared<XJAVCmd>();
    cmd->setCmdGuid(XJUtil::newGuid());
    cmd->setSubject(subject);
    // The caller supplies the name directly; nameCall is not used for meetings, so no audio or
    // video type is involved.
    cmd->setCmdName(cmdName);
    // The planned date of the meeting travels in extData. It is separate from operDate, which is
    // filled in further down with the time of creation.
    cmd->setExtData(meetingDate);
    cmd->setBody(body);
    // Ids, SSIDs and names are all derived from the same users array, and the device types below
    // get one entry for each of its elements. A change to the invitee list has to reach all four.
    cmd->setReceivedID(XJCmdUtil::getUserIDsByUserArray(users));
    cmd->setReceivedSSIDs(XJCmdUtil::getSSIDsByUserArray(users));
    cmd->setReceivedNames(XJCmdUtil::getNamesByUserArray(users));
    // Every invitee is reached on the phone client's device type.
    std::string deviceTypes;
    // Adds one entry per invitee, with a separator before each but the first: three users give
    // "3;3;3", one gives "3", and an empty list gives an empty string.
    for (size_t i = 0; i < users.size(); ++i)
        deviceTypes += i == 0 ? "3" : ";3";
    cmd->setDeviceType(deviceTypes);
    forwardTo(client()->getMsgManager(), &XJMsgManager::sendAVMeeting, cmd);
    // The local meeting record keeps when it was made; the invitation does not carry it.
    cmd->setOperDate(std::to_string(oskit::Clock::current()->wallMicros()));
    // The record is returned whether or not a manager took the invitation. Its operDate is in full
    // microseconds, not cut to whole seconds as message dates are.
    return cmd;
}

int64_t XJMainService::sendAVCMD_withPlatfrom_andBody(const std::shared_ptr<XJUser>& user, const Text& platform,
                                                      const Text& body)
{
    // No command record is built at this level and none is returned, so unlike startAVChat this
    // gives the caller no guid to refer back to.
    return forwardTo(client()->getMsgManager(), &XJMsgManager::sendAVCMD_withPlatfrom_andBody, user, platform, body);
}
