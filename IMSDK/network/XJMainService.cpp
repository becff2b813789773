/*
 * Turns the app's requests into calls on the client's login, organisation, message, group and
 * friend managers. A request first passes whatever checks its method makes, such as being online
 * or naming a stored message or group, then goes to the manager that does the work. The returned
 * code covers those checks alone: NO_ERR does not say that the server accepted the request, nor
 * that a manager was there to take it. A login or code request must come first, because these wire
 * the service to the client as its listener. Call commands are built or completed here before the
 * message manager sends them.
 */
#include "IMSDK/network/XJMainService.h"

#include "IMSDK/databases/XJDataHelper.h"
#include "IMSDK/manager/XJFriendManager.h"
#include "IMSDK/manager/XJGroupManager.h"
#include "IMSDK/manager/XJLoginManager.h"
#include "IMSDK/manager/XJMsgManager.h"
#include "IMSDK/manager/XJOrgManager.h"
#include "IMSDK/model/XJAVCmd.h"
#include "IMSDK/model/XJGroupCreator.h"
#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/model/XJServerInfo.h"
#include "IMSDK/network/XJIM.h"
#include "IMSDK/network/XJIMClient.h"
#include "IMSDK/network/XJCmdUtil.h"
#include "IMSDK/utilites/XJUtil.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/TextCase.h"

namespace {

// Methods ask for the client afresh through this helper at each use, so the code here has one
// place that decides which client is meant.
const std::shared_ptr<XJIMClient>& client()
{
    return XJIMClient::getInstance();
}

// Picks one of two literals: type 0 gives the audio name, type 1 the video name. The callers below
// test type <= 1 first, so for a larger type they do not call this at all and the command keeps
// whatever name it had.
std::string callName(uint64_t type, const char* audio, const char* video, const std::string& fallback)
{
    if (type == 0)
        return audio;
    if (type == 1)
        return video;
    return fallback;
}

} // namespace

// Registers this object as the client's listener. It needs shared_from_this, so the service must
// already be owned by a shared_ptr: called on a stack object or from the constructor, it throws
// std::bad_weak_ptr.
void XJMainService::wireClient()
{
    client()->setListener(shared_from_this());
}

// ---- Session and login -----------------------------------------------------------------------

int64_t XJMainService::loginWithAccount_andPwd_andIP_andPort_andDomain_andVerifyCode(const Text& account,
                                                                                     const Text& pwd, const Text& ip,
                                                                                     int32_t port, const Text& domain,
                                                                                     const Text& verifyCode)
{
    // The absent message code matters: std::nullopt makes the full version skip setMsgCode,
    // whereas an empty string would count as a code and be set.
    return loginWithAccount_andPwd_andIP_andPort_andDomain_andVerifyCode_andMsgCode(account, pwd, ip, port, domain,
                                                                                    verifyCode, std::nullopt);
}

// Fills in the login manager's data and then starts the connection. NO_ERR means the attempt was
// handed over; the outcome of the login is not part of the return value.
int64_t XJMainService::loginWithAccount_andPwd_andIP_andPort_andDomain_andVerifyCode_andMsgCode(
    const Text& account, const Text& pwd, const Text& ip, int32_t port, const Text& domain, const Text& verifyCode,
    const Text& msgCode)
{
    // This has to precede getLoginManager, whose result is used below without a null test.
    wireClient();
    const auto& login = client()->getLoginManager();
    // Tested before any setter runs, so a second login attempt during a live session returns
    // ERR_LOGINED and leaves that session's account, password and server as they are.
    if (login->isOnline())
        return XJIM::ERR_LOGINED();
    // The setters write through the pointer the login manager hands out and nothing is stored back
    // afterwards, so the manager sees the new values only because it shares this object.
    auto info = login->loginInfo();
    info->setLoginServer(ip);
    info->setLoginPort(static_cast<int16_t>(port));
    info->setAccount(account);
    info->setPassword(pwd);
    info->setDomain(domain);
    login->setVerifyCode(verifyCode);
    // The test is for presence, not content. With no code given, the manager's message code is
    // left untouched.
    if (msgCode)
        login->setMsgCode(msgCode);
    // Comes last, so that the account, password, domain and codes are in place when connecting
    // begins. The port is widened with its sign before it becomes unsigned: 5222 stays 5222, while
    // -1 would become 18446744073709551615.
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

// Server and port travel with the request itself, so it does not depend on login info having been
// filled in by an earlier login attempt.
int64_t XJMainService::getMssgageCodeWithMoileNumber_andSaasName_andLoginServer_andServerPort(const Text& mobile,
                                                                                              const Text& saasName,
                                                                                              const Text& loginServer,
                                                                                              int64_t port)
{
    // Wired first for the same reason as in getSMSCode_andSaasName: the manager is used straight
    // afterwards without a null test.
    wireClient();
    client()->getLoginManager()->getMssgageCodeWithMoileNumber_andSaasName_andLoginServer_andServerPort(
        mobile, saasName, loginServer, port);
    return XJIM::NO_ERR();
}

// Before the client is wired there is no session to end, so a missing manager is simply passed
// over and the answer is still NO_ERR. The background and foreground notices below follow the same
// pattern, which lets the app call them at any point of its life.
int64_t XJMainService::logout()
{
    if (auto login = client()->getLoginManager())
        login->logout();
    return XJIM::NO_ERR();
}

int64_t XJMainService::clientEnterBackground()
{
    if (auto login = client()->getLoginManager())
        login->clientEnterBackground();
    return XJIM::NO_ERR();
}

int64_t XJMainService::clientEnterForeground()
{
    if (auto login = client()->getLoginManager())
        login->clientEnterForeground();
    return XJIM::NO_ERR();
}

// Neither password is compared or checked here; both go to the login manager as given, and the
// return value does not tell whether the change was accepted.
int64_t XJMainService::editUserPassword_withNewPwd(const Text& oldPwd, const Text& newPwd)
{
    if (auto login = client()->getLoginManager())
        login->setUserPassword_withNewPwd(oldPwd, newPwd);
    return XJIM::NO_ERR();
}

// Code, parameters, properties and body are passed on unexamined, and the online state is not
// asked, so the caller answers for a combination the server understands.
int64_t XJMainService::sendCustomCMD_andParams_andProp_andBody(int16_t cmdCode, const IDList& params,
                                                               const PropMap& props, const Text& body)
{
    if (auto login = client()->getLoginManager())
        login->sendCustomCMD_andParams_andProp_andBody(cmdCode, params, props, body);
    return XJIM::NO_ERR();
}

int64_t XJMainService::sendScanQRCodeWithGuid(const Text& guid)
{
    if (auto login = client()->getLoginManager())
        login->sendScanQRCodeWithGuid(guid);
    return XJIM::NO_ERR();
}

// A missing manager counts as offline, and the && keeps it from being dereferenced. Methods that
// return ERR_USER_OFFLINE on a false answer go on to use the organisation or group manager without
// a null test, so they rely on those managers existing whenever the login manager reports online.
bool XJMainService::isOnline() const
{
    const auto& login = client()->getLoginManager();
    return login && login->isOnline();
}

bool XJMainService::isLogined() const
{
    const auto& login = client()->getLoginManager();
    return login && login->isLogined();
}

// Null while there is no login manager, so callers have to test the result, as
// isSentBySignedInUser does. Otherwise it is the same object the login method fills in, and
// changes made through it are seen by the manager.
std::shared_ptr<XJLoginInfo> XJMainService::getLoginInfo() const
{
    const auto& login = client()->getLoginManager();
    return login ? login->loginInfo() : nullptr;
}

// Without an organisation manager no update can be running, hence false rather than an error.
bool XJMainService::isUpdatingOrg() const
{
    const auto& org = client()->getOrgManager();
    return org && org->isUpdatingOrg();
}

// ---- Organisation and users ------------------------------------------------------------------

int64_t XJMainService::getEntireOrg()
{
    // The online test also stands in for a null test on the manager used in the next step; moving
    // the call above it would dereference a missing manager before the first login.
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

// Unlike the two organisation downloads above, this does not ask isOnline. It needs only a
// manager, and NO_ERR comes back with or without one.
int64_t XJMainService::subscribeUser(const IDList& userIDs)
{
    if (auto org = client()->getOrgManager())
        org->subscribeUser(userIDs);
    return XJIM::NO_ERR();
}

int64_t XJMainService::getUserInfo_withParamNames(const Text& userID, const Text& paramNames)
{
    if (auto org = client()->getOrgManager())
        org->getUserInfo_withParamNames(userID, paramNames);
    return XJIM::NO_ERR();
}

int64_t XJMainService::setUserInfo(const std::shared_ptr<XJUser>& user)
{
    if (auto org = client()->getOrgManager())
        org->setUserInfo(user);
    return XJIM::NO_ERR();
}

int64_t XJMainService::mobileUploadBadge(int64_t badge)
{
    if (auto org = client()->getOrgManager())
        org->mobileUploadBadge(badge);
    return XJIM::NO_ERR();
}

int64_t XJMainService::getAPPList()
{
    if (auto org = client()->getOrgManager())
        org->getAPPList();
    return XJIM::NO_ERR();
}

// ---- Messages --------------------------------------------------------------------------------

bool XJMainService::isSentBySignedInUser(const XJMessage& msg) const
{
    // Taken once and kept, so the null test and the comparison below look at the same info object
    // even if the manager were to switch to another in between.
    auto info = getLoginInfo();
    if (!info || !info->userID())
        return true; // no session user yet: nothing to compare with
    // Both ids are lowercased, so "U12" and "u12" are the same user. A message with no sender
    // compares as an empty string and therefore fails against a non-empty user id.
    return oskit::TextCase::lowercase(*info->userID()) == oskit::TextCase::lowercase(msg.fromID().value_or(""));
}

// Takes an id, not a message: the caller must have stored the message before asking for it to be
// sent. An unknown id and a message from another user both give ERR_PARAM_ILLEGAL, so the code
// alone does not tell them apart.
int64_t XJMainService::sendMessage(const Text& msgID)
{
    auto msg = XJDataHelper::getNormalMsgByID(msgID);
    // The null test must stay on the left, since the sender check dereferences the message.
    if (!msg || !isSentBySignedInUser(*msg))
        return XJIM::ERR_PARAM_ILLEGAL();
    if (auto manager = client()->getMsgManager())
        manager->sendMsg(msg);
    return XJIM::NO_ERR();
}

// Same steps as sendMessage, but with the group lookup and the group send. The two lookups are
// separate, so a caller has to know which kind of message an id belongs to.
int64_t XJMainService::sendGroupMessage(const Text& msgID)
{
    auto msg = XJDataHelper::getGMsgByID(msgID);
    if (!msg || !isSentBySignedInUser(*msg))
        return XJIM::ERR_PARAM_ILLEGAL();
    if (auto manager = client()->getMsgManager())
        manager->sendGroupMsg(msg);
    return XJIM::NO_ERR();
}

int64_t XJMainService::getOfflineMsg()
{
    if (auto manager = client()->getMsgManager())
        manager->getOfflineMsg();
    return XJIM::NO_ERR();
}

// Works on the message object the caller already holds, so there is no lookup and no
// ERR_PARAM_ILLEGAL here. The group version below differs in the message type and the manager
// method.
int64_t XJMainService::setNomalMsgReaded(const std::shared_ptr<XJNormalMsg>& msg)
{
    if (auto manager = client()->getMsgManager())
        manager->setNomalMsgReaded(msg);
    return XJIM::NO_ERR();
}

int64_t XJMainService::setGMsgReaded(const std::shared_ptr<XJGroupMsg>& msg)
{
    if (auto manager = client()->getMsgManager())
        manager->setGMsgReaded(msg);
    return XJIM::NO_ERR();
}

// Takes the base message type, so normal and group messages share this one path and the message
// manager has to tell them apart where it matters. Sender ownership is not tested here, unlike
// when sending.
int64_t XJMainService::undoMessage(const std::shared_ptr<XJMessage>& msg)
{
    if (auto manager = client()->getMsgManager())
        manager->undoMessage(msg);
    return XJIM::NO_ERR();
}

int64_t XJMainService::saveCollectMsg(const std::shared_ptr<XJMessage>& msg)
{
    if (auto manager = client()->getMsgManager())
        manager->saveCollectMsg(msg);
    return XJIM::NO_ERR();
}

int64_t XJMainService::getCollectMsg()
{
    if (auto manager = client()->getMsgManager())
        manager->getCollectMsg();
    return XJIM::NO_ERR();
}

// Identifies the entry by its collect id, whereas saveCollectMsg takes the whole message.
int64_t XJMainService::removeCollectMsg(const Text& collectID)
{
    if (auto manager = client()->getMsgManager())
        manager->removeCollectMsg(collectID);
    return XJIM::NO_ERR();
}

// ---- Groups ----------------------------------------------------------------------------------

int64_t XJMainService::createGroup_withDesc_withPic_withUserList(const Text& name, const Text& desc, const Text& pic,
                                                                 const IDList& userIDs)
{
    // Being online is tested first, so an offline caller with too long a list gets
    // ERR_USER_OFFLINE, not ERR_PARAM_ILLEGAL.
    if (!isOnline())
        return XJIM::ERR_USER_OFFLINE();
    // A list of exactly MAX_GROUP_MEMBERS() ids passes; one more is refused before anything is
    // built or looked up. The ids are counted as listed, so a repeated id counts twice.
    if (userIDs.size() > MAX_GROUP_MEMBERS())
        return XJIM::ERR_PARAM_ILLEGAL();
    auto creator = std::make_shared<XJGroupCreator>();
    // Name, description and picture come from the caller; the two remaining values, tag and
    // vistace, are empty for groups made this way.
    creator->createPersonGroup_andDesc_andPic_andTag_andVistace(name, desc, pic, "", "");
    // The creator carries user objects, not ids, so the ids are resolved through the local data
    // first.
    creator->setUsers(XJDataHelper::getUserByUserIDList(userIDs));
    client()->getGroupmanager()->creatGroup(creator);
    return XJIM::NO_ERR();
}

// Shares the creator and the final creatGroup call with ordinary groups. What sets it apart is
// createDiscussion, which takes no name, description or picture.
int64_t XJMainService::createDiscussionWithUserList(const IDList& userIDs)
{
    if (!isOnline())
        return XJIM::ERR_USER_OFFLINE();
    auto creator = std::make_shared<XJGroupCreator>();
    creator->createDiscussion();
    creator->setUsers(XJDataHelper::getUserByUserIDList(userIDs));
    client()->getGroupmanager()->creatGroup(creator);
    return XJIM::NO_ERR();
}

int64_t XJMainService::getGroupMembers(const Text& groupID)
{
    if (auto manager = client()->getGroupmanager())
        manager->getGroupMembers(groupID);
    return XJIM::NO_ERR();
}

// Two different refusals: ERR_USER_OFFLINE when there is no connection, then ERR_PARAM_ILLEGAL
// when the group is not in the local data. The manager needs the group object itself, so an id
// that cannot be resolved cannot be served.
int64_t XJMainService::inviteGroupMembers_withUserList(const Text& groupID, const IDList& userIDs)
{
    if (!isOnline())
        return XJIM::ERR_USER_OFFLINE();
    auto group = XJDataHelper::getGroupByID(groupID);
    if (!group)
        return XJIM::ERR_PARAM_ILLEGAL();
    client()->getGroupmanager()->addUsersToGroup_withUsers(group, XJDataHelper::getUserByUserIDList(userIDs));
    return XJIM::NO_ERR();
}

// The group lookup comes before the manager test, so an unknown group is reported even when there
// is no manager. Being online is not required here, in contrast to inviting.
int64_t XJMainService::deleteGroupMembers_withUserList(const Text& groupID, const IDList& userIDs)
{
    auto group = XJDataHelper::getGroupByID(groupID);
    if (!group)
        return XJIM::ERR_PARAM_ILLEGAL();
    if (auto manager = client()->getGroupmanager())
        manager->removeUsersFromGroup_withUsers(group, XJDataHelper::getUserByUserIDList(userIDs));
    return XJIM::NO_ERR();
}

// The id is forwarded without a local lookup, so an unknown group is not reported by this method
// and the answer is NO_ERR.
int64_t XJMainService::renameGroup_withNewName(const Text& groupID, const Text& name)
{
    if (auto manager = client()->getGroupmanager())
        manager->renameGroup_withNewName(groupID, name);
    return XJIM::NO_ERR();
}

// The new owner is given as a user object while the group is given by id; neither is checked
// before the group manager receives them.
int64_t XJMainService::changeGroupOwner_withUser(const Text& groupID, const std::shared_ptr<XJUser>& user)
{
    if (auto manager = client()->getGroupmanager())
        manager->changeOwner_toUser(groupID, user);
    return XJIM::NO_ERR();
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
    if (auto manager = client()->getGroupmanager())
        manager->setGroupNotice_withNotice(groupID, notice);
    return XJIM::NO_ERR();
}

int64_t XJMainService::getGroupNotice(const Text& groupID)
{
    if (auto manager = client()->getGroupmanager())
        manager->getGroupNotice(groupID);
    return XJIM::NO_ERR();
}

// Resolves the id because the manager's exitGroup takes the group object. The group must therefore
// still be in the local data when this is called; removing it there first would turn the request
// into ERR_PARAM_ILLEGAL.
int64_t XJMainService::exitGroup(const Text& groupID)
{
    auto group = XJDataHelper::getGroupByID(groupID);
    if (!group)
        return XJIM::ERR_PARAM_ILLEGAL();
    if (auto manager = client()->getGroupmanager())
        manager->exitGroup(group);
    return XJIM::NO_ERR();
}

// Follows the same lookup rule as exitGroup but calls a different manager method. Whether the
// signed-in user may delete the group is not tested here.
int64_t XJMainService::deleteGroup(const Text& groupID)
{
    auto group = XJDataHelper::getGroupByID(groupID);
    if (!group)
        return XJIM::ERR_PARAM_ILLEGAL();
    if (auto manager = client()->getGroupmanager())
        manager->deleteGroup(group);
    return XJIM::NO_ERR();
}

int64_t XJMainService::updateGroupPic_withPic(const Text& groupID, const Text& pic)
{
    // The lookup only proves that the group is known locally; its result is dropped, since the
    // manager takes the id.
    if (!XJDataHelper::getGroupByID(groupID))
        return XJIM::ERR_PARAM_ILLEGAL();
    if (auto manager = client()->getGroupmanager())
        manager->updateGroupPic_withPic(groupID, pic);
    return XJIM::NO_ERR();
}

// Despite the similar name, this asks for data about one group; the manager object behind these
// methods comes from the client's getGroupmanager.
int64_t XJMainService::getGroupManager(const Text& groupID)
{
    if (auto manager = client()->getGroupmanager())
        manager->getGroupManager(groupID);
    return XJIM::NO_ERR();
}

// One method serves both values of isManager, and the flag applies to the whole list: users who
// need different values need separate calls.
int64_t XJMainService::setGroupManger_isManager_withUsers(const Text& groupID, bool isManager, const IDList& userIDs)
{
    if (auto manager = client()->getGroupmanager())
        manager->setGroupManger_isManager_withUsers(groupID, isManager, userIDs);
    return XJIM::NO_ERR();
}

int64_t XJMainService::setGroupMemberNick_withMemberID_andNickName(const Text& groupID, const Text& memberID,
                                                                   const Text& nickName)
{
    if (auto manager = client()->getGroupmanager())
        manager->setGroupMemberNick_withMemberID_andNickName(groupID, memberID, nickName);
    return XJIM::NO_ERR();
}

int64_t XJMainService::setGroupMsgHideFlag_hideFlag(const Text& groupID, int64_t hideFlag)
{
    if (auto manager = client()->getGroupmanager())
        manager->setGroupMsgHideFlag_hideFlag(groupID, hideFlag);
    return XJIM::NO_ERR();
}

// Receives the whole group object, so the caller sets the changed fields on it before calling. No
// lookup compares it with the stored group.
int64_t XJMainService::updateGroupInfo(const std::shared_ptr<XJGroup>& group)
{
    if (auto manager = client()->getGroupmanager())
        manager->updateGroupInfo(group);
    return XJIM::NO_ERR();
}

// ---- Friends ---------------------------------------------------------------------------------

int64_t XJMainService::getUserList()
{
    if (auto manager = client()->getFriendManager())
        manager->getUserList();
    return XJIM::NO_ERR();
}

// Ids are forwarded as they are, not resolved into user objects as the group methods do, so users
// need not be in the local data for this step.
int64_t XJMainService::addUser_withUserIDList(const Text& friendGroupID, const IDList& userIDs)
{
    if (auto manager = client()->getFriendManager())
        manager->addUser_withUserList(friendGroupID, userIDs);
    return XJIM::NO_ERR();
}

int64_t XJMainService::removeUser_withUserIDList(const Text& friendGroupID, const IDList& userIDs)
{
    if (auto manager = client()->getFriendManager())
        manager->removeUser_withUserIDList(friendGroupID, userIDs);
    return XJIM::NO_ERR();
}

int64_t XJMainService::createFriendGroup(const Text& name)
{
    if (auto manager = client()->getFriendManager())
        manager->createFriendGroup(name);
    return XJIM::NO_ERR();
}

int64_t XJMainService::renameFriendGroup_withGroupName(const Text& friendGroupID, const Text& name)
{
    if (auto manager = client()->getFriendManager())
        manager->renameFriendGroup_withGroupName(friendGroupID, name);
    return XJIM::NO_ERR();
}

int64_t XJMainService::deleteFriendGroup(const Text& friendGroupID)
{
    if (auto manager = client()->getFriendManager())
        manager->deleteFriendGroup(friendGroupID);
    return XJIM::NO_ERR();
}

// The order of the two ids carries the meaning: the present friend group first, the target second.
// Both are of the same type, so the compiler will not notice a swap.
int64_t XJMainService::moveFriendGroup_ToNewGroup_withUserIDList(const Text& friendGroupID,
                                                                 const Text& newFriendGroupID, const IDList& userIDs)
{
    if (auto manager = client()->getFriendManager())
        manager->moveFriendGroup_ToNewGroup_withUserIDList(friendGroupID, newFriendGroupID, userIDs);
    return XJIM::NO_ERR();
}

int64_t XJMainService::friendInviteUser_toGroup_andDesc(const std::shared_ptr<XJUser>& user, const Text& friendGroupID,
                                                        const Text& desc)
{
    if (auto manager = client()->getFriendManager())
        manager->friendInviteUser_toGroup_andDesc(user, friendGroupID, desc);
    return XJIM::NO_ERR();
}

// Covers both answers to an invitation, with isAgree as the only thing that tells them apart. The
// friend group id and the reason are passed on in either case.
int64_t XJMainService::friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree(
    const std::shared_ptr<XJFriendInvitation>& invitation, const Text& friendGroupID, const Text& reason, bool isAgree)
{
    if (auto manager = client()->getFriendManager())
        manager->friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree(invitation, friendGroupID, reason, isAgree);
    return XJIM::NO_ERR();
}

int64_t XJMainService::friendRemoveInvitedUser_andUser(const Text& friendGroupID, const std::shared_ptr<XJUser>& user)
{
    if (auto manager = client()->getFriendManager())
        manager->friendRemoveInvitedUser_andUser(friendGroupID, user);
    return XJIM::NO_ERR();
}

// ---- Calls and meetings ----------------------------------------------------------------------

std::shared_ptr<XJAVCmd> XJMainService::startAVChat_andSubject_andType_andBody(const std::shared_ptr<XJUser>& user,
                                                                               const Text& subject, uint64_t type,
                                                                               const Text& body)
{
    // Each call attempt gets a command object of its own. The same object goes to the message
    // manager and back to the caller, so a change by one is seen by the other.
    auto cmd = std::make_shared<XJAVCmd>();
    // Type 0 is named "AudioReq" and type 1 "VideoReq"; for other values no name is set here.
    if (type <= 1)
        cmd->setCmdName(callName(type, "AudioReq", "VideoReq", ""));
    // The new guid identifies this call. The caller reads it from the returned command and passes
    // it to stopAVChat_withCmdGuid_andSubject_andType_andBody to end the same call.
    cmd->setCmdGuid(XJUtil::newGuid());
    // The user is dereferenced here without a test, so it must not be null.
    cmd->setReceivedID(user->ID());
    cmd->setSsid(user->ssid());
    cmd->setSubject(subject);
    cmd->setBody(body);
    if (auto manager = client()->getMsgManager())
        manager->sendAVRequestCmd(cmd);
    // Returned whether or not there was a manager to send it, so a non-null result is no proof
    // that the request went out.
    return cmd;
}

// Ending a call uses the same sending path as starting one; the command name, "AudioEnd" or
// "VideoEnd", is what marks it as the end. The user must not be null.
int64_t XJMainService::stopAVChat_withCmdGuid_andSubject_andType_andBody(const std::shared_ptr<XJUser>& user,
                                                                         const Text& cmdGuid, const Text& subject,
                                                                         uint64_t type, const Text& body)
{
    auto cmd = std::make_shared<XJAVCmd>();
    if (type <= 1)
        cmd->setCmdName(callName(type, "AudioEnd", "VideoEnd", ""));
    // Takes the guid from the caller instead of making a new one, because a fresh guid would not
    // match the call being ended.
    cmd->setCmdGuid(cmdGuid);
    cmd->setReceivedID(user->ID());
    cmd->setSsid(user->ssid());
    cmd->setSubject(subject);
    cmd->setBody(body);
    if (auto manager = client()->getMsgManager())
        manager->sendAVRequestCmd(cmd);
    return XJIM::NO_ERR();
}

// Answers by altering the received command in place and sending it back, so its guid and other
// fields not set here stay those of the request. The caller's object is changed too, and it must
// not be null.
int64_t XJMainService::acceptAVChat_andSubject_andReason_andType(const std::shared_ptr<XJAVCmd>& cmd,
                                                                 const Text& subject, const Text& /*reason*/,
                                                                 uint64_t type)
{
    // The reply carries the request's name, not a name of its own; the return code below is what
    // makes it an answer.
    if (type <= 1)
        cmd->setCmdName(callName(type, "AudioReq", "VideoReq", ""));
    // 1 stands for acceptance; the reject method uses 0 and 2, so the three answers stay distinct.
    cmd->setReturnCode(1);
    cmd->setSubject(subject);
    if (auto manager = client()->getMsgManager())
        manager->sendAVReturnCmd(cmd);
    return XJIM::NO_ERR();
}

int64_t XJMainService::rejectAVChat_andSubject_andReason_andType_isBusy(const std::shared_ptr<XJAVCmd>& cmd,
                                                                        const Text& subject, const Text& reason,
                                                                        uint64_t type, bool isBusy)
{
    if (type <= 1)
        cmd->setCmdName(callName(type, "AudioReq", "VideoReq", ""));
    // A busy callee answers 2 and a plain refusal 0. Neither may become 1, which
    // acceptAVChat_andSubject_andReason_andType uses.
    cmd->setReturnCode(isBusy ? 2 : 0);
    cmd->setSubject(subject);
    // Set on the same command that came in, replacing any reason it already held.
    cmd->setReason(reason);
    if (auto manager = client()->getMsgManager())
        manager->sendAVReturnCmd(cmd);
    return XJIM::NO_ERR();
}

std::shared_ptr<XJAVCmd> XJMainService::startAVMeeting_andSubject_andMeetingDate_andDeviceType_andBody_andCmdName(
    const UserList& users, const Text& subject, const Text& meetingDate, uint64_t /*deviceType*/, const Text& body,
    const Text& cmdName)
{
    // One command serves all invitees: the lists of ids, ssids and names below are built from the
    // same users, in contrast to a call, which addresses a single user.
    auto cmd = std::make_shared<XJAVCmd>();
    cmd->setCmdGuid(XJUtil::newGuid());
    cmd->setSubject(subject);
    cmd->setCmdName(cmdName);
    // The meeting date travels in the command's extData field, as the text the caller gave.
    cmd->setExtData(meetingDate);
    cmd->setBody(body);
    cmd->setReceivedID(XJCmdUtil::getUserIDsByUserArray(users));
    cmd->setReceivedSSIDs(XJCmdUtil::getSSIDsByUserArray(users));
    cmd->setReceivedNames(XJCmdUtil::getNamesByUserArray(users));
    // Every invitee is reached on the phone client's device type.
    std::string deviceTypes;
    // Writes one "3" per invitee with semicolons only between them: three users give "3;3;3", one
    // gives "3", and an empty list gives an empty string.
    for (size_t i = 0; i < users.size(); ++i)
        deviceTypes += i == 0 ? "3" : ";3";
    cmd->setDeviceType(deviceTypes);
    if (auto manager = client()->getMsgManager())
        manager->sendAVMeeting(cmd);
    // The local meeting record keeps when it was made; the invitation does not carry it.
    cmd->setOperDate(std::to_string(oskit::Clock::current()->wallMicros()));
    // The caller receives the very object that was handed to the manager, now with its guid and
    // creation time, and can keep it as the meeting record.
    return cmd;
}

// No command object is built here, unlike in the call methods above: user, platform and body go
// straight to the message manager, and the caller gets only a code back.
int64_t XJMainService::sendAVCMD_withPlatfrom_andBody(const std::shared_ptr<XJUser>& user, const Text& platform,
                                                      const Text& body)
{
    if (auto manager = client()->getMsgManager())
        manager->sendAVCMD_withPlatfrom_andBody(user, platform, body);
    return XJIM::NO_ERR();
}
