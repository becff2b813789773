/*
 * Declares the object that stands between the facade and the network layer in both directions.
 * Control goes down through the request methods, most of which return an int64_t code before any
 * server reply exists, and comes back later through the on... overrides, which return void and so
 * cannot report a problem to whoever raised the event. The class declares no data members, so a
 * request and its reply are not tied together here: whatever links them has to travel in the reply
 * or be looked up again. Because it uses enable_shared_from_this, an instance must already be
 * owned by a shared_ptr when shared_from_this() is called; calling it in the constructor throws
 * std::bad_weak_ptr.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/network/XIServiceListener.h"

// Forward declarations are enough because this header names these types only behind pointers and
// references. Code that reads a member of one of them, or converts between message types, needs
// the full definition from its own header. The XJResponse types are not declared here, so they
// have to come in through XIServiceListener.h.
class XJAVCmd;
class XJFriendInvitation;
class XJGroup;
class XJGroupMsg;
class XJLoginInfo;
class XJMessage;
class XJNormalMsg;
class XJUser;

// The messaging layer's service: checks each request of the facade and hands it to the domain
// manager that sends it, and, as the managers' one listener, turns their events into
// notifications on the default centre. It holds no state: every request reads what it needs
// from the managers and the database when it is made. Requests answer an XJIM result code at
// once; NO_ERR only means "handed on".
class XJMainService : public XIServiceListener, public std::enable_shared_from_this<XJMainService> {
public:
    using Text = std::optional<std::string>;
    using IDList = std::vector<std::string>;
    using UserList = std::vector<std::shared_ptr<XJUser>>;
    using PropMap = std::map<std::string, std::string>;

    // Builds a new string on each call, so a pointer from TAG().c_str() dangles once the full
    // expression ends; keep the string itself if the text must live longer.
    static std::string TAG() { return "XJMainService"; }
    // Largest member count of a group this client creates.
    static constexpr size_t MAX_GROUP_MEMBERS() { return 1000; }

    // Session and login.
    int64_t loginWithAccount_andPwd_andIP_andPort_andDomain_andVerifyCode(const Text& account, const Text& pwd,
                                                                          const Text& ip, int32_t port,
                                                                          const Text& domain, const Text& verifyCode);
    // Carries the same six values as the shorter login plus msgCode. There are no default
    // arguments, so a caller without a value passes std::nullopt. Do not pass nullptr: before
    // C++23 it converts through the const char* constructor of std::string, which is undefined
    // behaviour.
    int64_t loginWithAccount_andPwd_andIP_andPort_andDomain_andVerifyCode_andMsgCode(const Text& account,
                                                                                     const Text& pwd, const Text& ip,
                                                                                     int32_t port, const Text& domain,
                                                                                     const Text& verifyCode,
                                                                                     const Text& msgCode);
    int64_t getSMSCode_andSaasName(const Text& mobile, const Text& saasName);
    // The port is 64 bits wide here but 32 bits in the login calls, so handing one value to both
    // narrows it on the way to login.
    int64_t getMssgageCodeWithMoileNumber_andSaasName_andLoginServer_andServerPort(const Text& mobile,
                                                                                   const Text& saasName,
                                                                                   const Text& loginServer,
                                                                                   int64_t port);
    int64_t logout();
    int64_t clientEnterBackground();
    int64_t clientEnterForeground();
    // Both arguments have the same type, so the compiler accepts them in swapped order; the
    // current password comes first.
    int64_t editUserPassword_withNewPwd(const Text& oldPwd, const Text& newPwd);
    // cmdCode is 16 bits signed, so a larger int is narrowed silently: 40000 arrives as -25536.
    // The two collections differ as well: params keeps its order and any duplicates, so position
    // can carry meaning, while props is sorted by key and holds one value per key.
    int64_t sendCustomCMD_andParams_andProp_andBody(int16_t cmdCode, const IDList& params, const PropMap& props,
                                                    const Text& body);
    int64_t sendScanQRCodeWithGuid(const Text& guid);

    // Connection and login are asked separately, so neither answer should be inferred from the
    // other. Each is a snapshot: a connection or login event may change it right after the call
    // returns.
    bool isOnline() const;
    bool isLogined() const;
    // Hands out a shared pointer to a non-const object, so test it for null before use and
    // remember that a change made through it is seen by other holders of the same object.
    std::shared_ptr<XJLoginInfo> getLoginInfo() const;
    bool isUpdatingOrg() const;

    // Organisation and users.
    int64_t getEntireOrg();
    int64_t getOrgAllUserInfo(const Text& orgType);
    // Takes a list, so a caller with several users can pass them in one call. IDList does not
    // remove repeats or empty strings; a caller that needs distinct ids has to filter them first.
    int64_t subscribeUser(const IDList& userIDs);
    int64_t getUserInfo_withParamNames(const Text& userID, const Text& paramNames);
    int64_t setUserInfo(const std::shared_ptr<XJUser>& user);
    // The count is signed, so a negative number can be passed and is not ruled out by the type.
    int64_t mobileUploadBadge(int64_t badge);
    int64_t getAPPList();

    // Messages, read marks, recall and favourites.
    int64_t sendMessage(const Text& msgID);
    // As with sendMessage, only the id crosses this call, not the content. The message must
    // therefore already be retrievable under that id when the call is made, so storing it comes
    // before sending it.
    int64_t sendGroupMessage(const Text& msgID);
    int64_t getOfflineMsg();
    // One-to-one and group messages have separate read calls with separate parameter types, so
    // passing the wrong kind of message fails to compile unless the types are related by
    // inheritance.
    int64_t setNomalMsgReaded(const std::shared_ptr<XJNormalMsg>& msg);
    int64_t setGMsgReaded(const std::shared_ptr<XJGroupMsg>& msg);
    int64_t undoMessage(const std::shared_ptr<XJMessage>& msg);
    int64_t saveCollectMsg(const std::shared_ptr<XJMessage>& msg);
    int64_t getCollectMsg();
    // Identified by the id of the favourite, whereas saveCollectMsg takes the message itself.
    int64_t removeCollectMsg(const Text& collectID);

    // Groups.
    int64_t createGroup_withDesc_withPic_withUserList(const Text& name, const Text& desc, const Text& pic,
                                                      const IDList& userIDs);
    // Unlike createGroup, this call has no name, description or picture argument; the member list
    // is its whole input.
    int64_t createDiscussionWithUserList(const IDList& userIDs);
    int64_t getGroupMembers(const Text& groupID);
    int64_t inviteGroupMembers_withUserList(const Text& groupID, const IDList& userIDs);
    int64_t deleteGroupMembers_withUserList(const Text& groupID, const IDList& userIDs);
    int64_t renameGroup_withNewName(const Text& groupID, const Text& name);
    // The new owner is passed as a user object, while the member calls above take plain ids. The
    // pointer may be null, which the signature does not exclude.
    int64_t changeGroupOwner_withUser(const Text& groupID, const std::shared_ptr<XJUser>& user);
    int64_t getAllGroups();
    int64_t setGroupNotice_withNotice(const Text& groupID, const Text& notice);
    int64_t getGroupNotice(const Text& groupID);
    int64_t exitGroup(const Text& groupID);
    int64_t deleteGroup(const Text& groupID);
    int64_t updateGroupPic_withPic(const Text& groupID, const Text& pic);
    int64_t getGroupManager(const Text& groupID);
    // One call covers both granting and withdrawing the role: isManager gives the direction and
    // applies to the whole list, so a mixed change takes two calls.
    int64_t setGroupManger_isManager_withUsers(const Text& groupID, bool isManager, const IDList& userIDs);
    int64_t setGroupMemberNick_withMemberID_andNickName(const Text& groupID, const Text& memberID,
                                                        const Text& nickName);
    int64_t setGroupMsgHideFlag_hideFlag(const Text& groupID, int64_t hideFlag);
    int64_t updateGroupInfo(const std::shared_ptr<XJGroup>& group);

    // Friends.
    int64_t getUserList();
    int64_t addUser_withUserIDList(const Text& friendGroupID, const IDList& userIDs);
    int64_t removeUser_withUserIDList(const Text& friendGroupID, const IDList& userIDs);
    int64_t createFriendGroup(const Text& name);
    int64_t renameFriendGroup_withGroupName(const Text& friendGroupID, const Text& name);
    int64_t deleteFriendGroup(const Text& friendGroupID);
    // Source group first, target group second. Both are Text, so swapping them still compiles and
    // reverses the move.
    int64_t moveFriendGroup_ToNewGroup_withUserIDList(const Text& friendGroupID, const Text& newFriendGroupID,
                                                      const IDList& userIDs);
    int64_t friendInviteUser_toGroup_andDesc(const std::shared_ptr<XJUser>& user, const Text& friendGroupID,
                                             const Text& desc);
    // Accepting and refusing share this one call, with isAgree choosing between them.
    int64_t
    friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree(const std::shared_ptr<XJFriendInvitation>& invitation,
                                                               const Text& friendGroupID, const Text& reason,
                                                               bool isAgree);
    int64_t friendRemoveInvitedUser_andUser(const Text& friendGroupID, const std::shared_ptr<XJUser>& user);

    // Calls, meetings and call signals.
    std::shared_ptr<XJAVCmd> startAVChat_andSubject_andType_andBody(const std::shared_ptr<XJUser>& user,
                                                                    const Text& subject, uint64_t type,
                                                                    const Text& body);
    // Takes the guid of the command rather than the command object, so whoever starts a call has
    // to keep that guid in order to end it. Accepting and rejecting take the XJAVCmd itself.
    int64_t stopAVChat_withCmdGuid_andSubject_andType_andBody(const std::shared_ptr<XJUser>& user, const Text& cmdGuid,
                                                              const Text& subject, uint64_t type, const Text& body);
    int64_t acceptAVChat_andSubject_andReason_andType(const std::shared_ptr<XJAVCmd>& cmd, const Text& subject,
                                                      const Text& reason, uint64_t type);
    // isBusy separates a refusal because of another call from an ordinary one, in addition to the
    // free-text reason.
    int64_t rejectAVChat_andSubject_andReason_andType_isBusy(const std::shared_ptr<XJAVCmd>& cmd, const Text& subject,
                                                             const Text& reason, uint64_t type, bool isBusy);
    std::shared_ptr<XJAVCmd> startAVMeeting_andSubject_andMeetingDate_andDeviceType_andBody_andCmdName(
        const UserList& users, const Text& subject, const Text& meetingDate, uint64_t deviceType, const Text& body,
        const Text& cmdName);
    // Returns a result code, unlike the two start calls above, which return the command. Those
    // have no room for a code, so their callers must check the pointer for null before using it.
    int64_t sendAVCMD_withPlatfrom_andBody(const std::shared_ptr<XJUser>& user, const Text& platform, const Text& body);

    // Connection and login events.
    void onConnect(bool connected) override;
    // The override marks tie these handlers to XIServiceListener: if a signature changes there,
    // the build stops here instead of leaving a handler that is never called.
    void onLostConnection() override;
    void onConnecting() override;
    void onLoginOK(const std::shared_ptr<XJResponseLGN>& reply) override;
    // Success and failure carry the same reply type, so the handler that is called, not the type,
    // tells the outcome.
    void onLoginFailed(const std::shared_ptr<XJResponseLGN>& reply) override;
    void onLogoutOk() override;
    void onSetUserPassword(const std::shared_ptr<XJResponsePWD>& reply) override;
    void onNotifyUserOut(const std::shared_ptr<XJResponseNTE_OUT>& reply) override;
    void onNotifyPlatformUpdateUserPwd(const std::shared_ptr<XJResponseNTE_PLATFORM_USERPWD>& reply) override;
    void onGetSMSCode(const std::shared_ptr<XJResponseLGSC>& reply) override;
    void onGetMsgCode(const std::shared_ptr<XJResponseMLGN>& reply) override;
    void onSendCustomCMDOK(const std::shared_ptr<XJResponse>& reply) override;

    // One-to-one messages, calls and favourites.
    void onReceived(const std::shared_ptr<XJResponseRCM>& reply) override;
    void onReceiveAcked(const std::shared_ptr<XJResponseSMR>& reply) override;
    void onSendOK(const std::shared_ptr<XJResponseMSG>& reply) override;
    // Receives the message itself instead of a server reply, so it can also describe a send that
    // never got an answer. It is the one send-failure event in this class; the group message
    // section has none of its own.
    void onSendFailed(const std::shared_ptr<XJMessage>& msg) override;
    void onGetOfflineMsg(const std::shared_ptr<XJResponseOLF>& reply) override;
    void onNotifyOpenMsg(const std::shared_ptr<XJResponseNTE_OPM>& reply) override;
    // Not interchangeable with onNotifyOpenMsg: the reply types differ, so a change to how read
    // marks are handled may be needed in both.
    void onNotifyPlatformOpenMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_OPM>& reply) override;
    void onAVSendRequest(const std::shared_ptr<XJResponseAV_SREQ>& reply) override;
    void onAVSendReturn(const std::shared_ptr<XJResponseAV_SRET>& reply) override;
    void onNotifyAVSendRequest(const std::shared_ptr<XJResponseNTE_AV_SREQ>& reply) override;
    void onNotifyAVSendReturn(const std::shared_ptr<XJResponseNTE_AV_SRET>& reply) override;
    void onNotifyAVPlatformReturn(const std::shared_ptr<XJResponseNTE_AV_PLATFORM_RET>& reply) override;
    void onSendAVMeeting(const std::shared_ptr<XJResponseAV_MEETING>& reply) override;
    void onNotiftyAVMeeting(const std::shared_ptr<XJResponseNTE_AV_MEETING>& reply) override;
    void onUndoMessage(const std::shared_ptr<XJResponseUDM>& reply) override;
    void onNotifyUndoMessage(const std::shared_ptr<XJResponseNTE_UDM>& reply) override;
    void onSaveCollectMsg(const std::shared_ptr<XJResponseCMSG>& reply) override;
    void onGetCollectMsg(const std::shared_ptr<XJResponseGCMSG>& reply) override;
    void onRemoveCollectMsg(const std::shared_ptr<XJResponseRCMSG>& reply) override;
    void onNotifyPlatformSaveCollectMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_SCMSG>& reply) override;
    void onNotifyPlatformRemoveCollectMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_RCMSG>& reply) override;
    void onSendAVCMD(const std::shared_ptr<XJResponseAV>& reply) override;
    void onNotifyAVCMD(const std::shared_ptr<XJResponseNTE_AV>& reply) override;

    // Organisation and users.
    void onGetEntireOrg(const std::shared_ptr<XJResponseNTE_GAO>& reply) override;
    void onGetAllOrgUsers(const std::shared_ptr<XJResponseNTE_GOUI>& reply) override;
    void onNotifyUserStatus(const std::shared_ptr<XJResponseNTE_NUSS>& reply) override;
    void onGetUserInfo(const std::shared_ptr<XJResponseGUI>& reply) override;
    void onSetUserInfo(const std::shared_ptr<XJResponseSUI>& reply) override;
    void onMobileUploadBadge(const std::shared_ptr<XJResponseMUBI>& reply) override;
    void onNotifyPlatformUpdateUserInfo(const std::shared_ptr<XJResponseNTE_PLATFORM_USERINFO>& reply) override;
    void onNotifyExtendService(const std::shared_ptr<XJResponseNTE_EXTS>& reply) override;
    void onGetAPPList(const std::shared_ptr<XJResponseGAL>& reply) override;

    // Groups and group notices.
    void onGetAllGroups(const std::shared_ptr<XJResponseGLT>& reply) override;
    void onCreateGroup(const std::shared_ptr<XJResponseGCT>& reply) override;
    void onGetGroupInfo(const std::shared_ptr<XJResponseGGI>& reply) override;
    void onExitGroup(const std::shared_ptr<XJResponseGET>& reply) override;
    void onRenameGroup(const std::shared_ptr<XJResponseGMF>& reply) override;
    void onDeleteGroup(const std::shared_ptr<XJResponseGDT>& reply) override;
    void onChangeOwner(const std::shared_ptr<XJResponseGUO>& reply) override;
    void onSetGroupNotice(const std::shared_ptr<XJResponseGSN>& reply) override;
    void onGetGroupNotice(const std::shared_ptr<XJResponseGGN>& reply) override;
    void onGetGroupMembers(const std::shared_ptr<XJResponseGLU>& reply) override;
    void onAddUsersToGroup(const std::shared_ptr<XJResponseGIU>& reply) override;
    void onRemoveUsersFromGroup(const std::shared_ptr<XJResponseGRU>& reply) override;
    void onUpdateGroupPic(const std::shared_ptr<XJResponseGUT>& reply) override;
    void onUpdateGroupInfo(const std::shared_ptr<XJResponseGST>& reply) override;
    void onGetGroupManager(const std::shared_ptr<XJResponseGGM>& reply) override;
    void onSetGroupManger(const std::shared_ptr<XJResponseGSM>& reply) override;
    // Passes separate fields instead of a reply object, which lets different group commands share
    // one failure path. cmdCode says which command failed, and the Text fields may be absent, so
    // test them before reading.
    void onGroupChangeFailed(int16_t cmdCode, const Text& groupID, const Text& groupName,
                             const Text& errorCode) override;
    void onSetGroupMemberNick(const std::shared_ptr<XJResponseGSMN>& reply) override;
    void onSetGroupMsgHideFlag(const std::shared_ptr<XJResponseGSMF>& reply) override;
    void onGetGroupMsgHideFlag(const std::shared_ptr<XJResponseGGMF>& reply) override;
    void onNotifyPlatformSetGroupMsgFlag(const std::shared_ptr<XJResponseNTE_PLATFORM_GSMF>& reply) override;
    void onNotifyCreateGroup(const std::shared_ptr<XJResponseNTE_GEGC>& reply) override;
    void onNotifyGroupExistUserAdd(const std::shared_ptr<XJResponseNTE_GEUA>& reply) override;
    // Additions arrive as two distinct events with distinct reply types, and removals are split
    // the same way below. Handling one of a pair does not cover the other.
    void onNotifyGroupUserAdd(const std::shared_ptr<XJResponseNTE_GNUA>& reply) override;
    void onNotifyGroupRemoveExistUser(const std::shared_ptr<XJResponseNTE_GERA>& reply) override;
    void onNotifyGroupRemoveUser(const std::shared_ptr<XJResponseNTE_GNRA>& reply) override;
    void onNotifyGroupPropertyModify(const std::shared_ptr<XJResponseNTE_GEGM>& reply) override;
    void onNotifyGroupTransfer(const std::shared_ptr<XJResponseNTE_GEGT>& reply) override;
    void onNotifyGroupDismiss(const std::shared_ptr<XJResponseNTE_GEGF>& reply) override;
    void onNotifyGroupSetManager(const std::shared_ptr<XJResponseNTE_GNRO>& reply) override;
    void onNotifyGroupNickNameEdit(const std::shared_ptr<XJResponseNTE_GNNN>& reply) override;

    // Group messages.
    void onGMsgReceived(const std::shared_ptr<XJResponseGRM>& reply) override;
    void onGMsgReceiveAcked(const std::shared_ptr<XJResponseGSR>& reply) override;
    void onNotifyPlatformOpenGMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_GOPM>& reply) override;

    // Friends.
    void onGetUserList(const std::shared_ptr<XJResponseGUL>& reply) override;
    void onAddUser(const std::shared_ptr<XJResponseAUR>& reply) override;
    void onRemoveUser(const std::shared_ptr<XJResponseRMU>& reply) override;
    void onCreateFriendGroup(const std::shared_ptr<XJResponseCGR>& reply) override;
    void onRenameFriendGroup(const std::shared_ptr<XJResponseRNG>& reply) override;
    void onDeleteFriendGroup(const std::shared_ptr<XJResponseDLG>& reply) override;
    void onMoveFriendGroup(const std::shared_ptr<XJResponseMVU>& reply) override;
    void onFriendInviteUser(const std::shared_ptr<XJResponseFIU>& reply) override;
    void onFriendAgreeOrRejectInviteUser(const std::shared_ptr<XJResponseFAIU>& reply) override;
    void onFriendRemoveInvitedUser(const std::shared_ptr<XJResponseFRMU>& reply) override;
    void onNotifyFriendAddUser(const std::shared_ptr<XJResponseNTE_FAUI>& reply) override;
    void onNotifyPlatformFriendRemoveUser(const std::shared_ptr<XJResponseNTE_FREM>& reply) override;
    void onNotifyFriendCreateGroup(const std::shared_ptr<XJResponseNTE_FNEG>& reply) override;
    void onNotifyFriendInviteUser(const std::shared_ptr<XJResponseNTE_FNIVU>& reply) override;
    void onNotifyPlatformFriendInviteUser(const std::shared_ptr<XJResponseNTE_FPIVU>& reply) override;
    void onNotifyFriendAgreeOrRejectInviteUser(const std::shared_ptr<XJResponseNTE_FNIVR>& reply) override;
    // Has its own reply type, so it cannot simply forward its argument to
    // onNotifyFriendAgreeOrRejectInviteUser; shared work needs a helper that takes the common
    // values.
    void onNotifyPlatformFriendAgreeOrRejectInviteUser(const std::shared_ptr<XJResponseNTE_FPIVR>& reply) override;
    void onNotifyFriendRemoveUser(const std::shared_ptr<XJResponseNTE_FNREM>& reply) override;

private:
    void wireClient();
    // The stored sender is the signed-in user (letters compared without case).
    bool isSentBySignedInUser(const XJMessage& msg) const;
    // Fails the sends an earlier run left unfinished; those of this session go on.
    void failSendsCutOff();
};
