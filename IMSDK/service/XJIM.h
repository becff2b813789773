/*
 * Declares a process-wide singleton that stands between the screens and one XJMainService. Session
 * entries such as the password change answer -3 for bad arguments and -4 when offline without
 * touching the service, and otherwise return the service's own code. The object holds little
 * itself: the service, and the signed-in user's record, which GetOrg replaces when an organisation
 * download is announced. Login information lives in XJSignedInUser. The first getInstance call
 * does the setup, creating the service before it registers the observer and selects the last used
 * database.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "IMSDK/model/XJLoginInfo.h"

// Forward declarations are enough because this header uses these classes only through pointers,
// references and shared pointers. A source file that looks inside one must include its own header,
// as XJIM.cpp does for XJUser and XJMainService.
class IMXTFManager;
class XJAVCmd;
class XJAtSharpHelper;
class XJAttach;
class XJColloect;
class XJConversation;
class XJFriendInvitation;
class XJGroup;
class XJGroupMsg;
class XJMainService;
class XJMessage;
class XJNormalMsg;
class XJUser;

namespace oskit {
// Declared inside its namespace so that GetOrg can take it by reference without the notification
// header being included here.
struct Notification;
}

// The messaging facade: the one object through which the app's screens reach the messaging
// layer. Request entries check their arguments and the online state, hand the request to the
// service and answer a result code at once; what the server answers arrives later as a
// notification. Every operation but getInstance is called on the main thread.
class XJIM {
public:
    using Text = std::optional<std::string>;
    using IDList = std::vector<std::string>;
    using UserList = std::vector<std::shared_ptr<XJUser>>;
    using PropMap = std::map<std::string, std::string>;
    using ConversationList = std::vector<std::shared_ptr<XJConversation>>;

    // Created on the first call, exactly once, from any thread.
    static XJIM& getInstance();
    static std::string TAG() { return "XJIM"; }

    // The values from -3 to -5 repeat the constants of XJFacadeCall and must stay equal to them,
    // because both sets reach the same callers. While offline, getEntireOrg answers -4 through
    // ERR_USER_OFFLINE() here, whereas getAPPList answers -4 through XJFacadeCall::request().
    static constexpr int64_t NO_ERR() { return 0; }
    static constexpr int64_t ERR_LOGINED() { return -1; }
    static constexpr int64_t ERR_UNLOGINED() { return -2; }
    static constexpr int64_t ERR_PARAM_ILLEGAL() { return -3; }
    static constexpr int64_t ERR_USER_OFFLINE() { return -4; }
    // Not only for exceptions: the password login also answers this code when the client is
    // already online.
    static constexpr int64_t ERR_EXCEPTION() { return -5; }

    // None before the first successful login and after log-out. Transfer threads read it while
    // the main thread replaces it, hence the lock.
    std::shared_ptr<XJLoginInfo> loginInfo() const;
    // Hands the information to XJSignedInUser, so code that reads it there sees the same value. It
    // does not touch mySelf(), which keeps its record until GetOrg next runs.
    void setLoginInfo(std::shared_ptr<XJLoginInfo> info);
    // The signed-in user's stored record, reloaded after every organisation download.
    std::shared_ptr<XJUser> mySelf() const { return mySelf_; }
    // Set once the constructor has run. Calls made directly on the service skip the argument and
    // online checks of this class, and its exceptions are not turned into -5.
    const std::shared_ptr<XJMainService>& service() const { return service_; }

    // ---- Lifecycle, push registration and login ----
    static std::string getSDKVersion() { return "5.0.2"; }
    // Stored in the user defaults; they take effect at the next login.
    static void registerPushMode_appID_andDeviceUUID_andVersion(int64_t mode, const Text& appID, const Text& deviceUUID,
                                                                const Text& version);
    // Kept under a key of its own, apart from the mode, app id, device id and version, so the two
    // registration calls may come in either order. A missing token removes the stored one.
    static void registerDeviceToken(const Text& token);

    // This and the next two keep no copy of the state; each call asks the service again, so an
    // answer should not be held on to across events.
    bool isOnline() const;
    bool isLogined() const;
    bool isUpdatingOrg() const;
    // Only removes the notification observer. It does not log out or clear mySelf(), which keeps
    // its last record but is no longer refreshed by organisation downloads.
    void exit();

    // Account, password and ip must be present and not empty, and the port must be above zero;
    // otherwise the answer is -3. With a port of 0, for instance, the service is not called even
    // if all the texts are filled in. Domain and verify code may be missing.
    int64_t loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(const Text& domain, const Text& ip,
                                                                        int64_t port, const Text& account,
                                                                        const Text& pwd, const Text& verifyCode);
    int64_t loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode_andMsgCode(const Text& domain, const Text& ip,
                                                                                   int64_t port, const Text& account,
                                                                                   const Text& pwd,
                                                                                   const Text& verifyCode,
                                                                                   const Text& msgCode);
    // Both texts are required, or the answer is -3. There is no online check, so it can be called
    // before login.
    int64_t getSMSCode_andSaasName(const Text& mobile, const Text& saasName);
    // Requires the same two texts as the call above. The login server and its port are passed to
    // the service as given, without a check here.
    int64_t getMssgageCodeWithMoileNumber_andSaasName_andLoginServer_andServerPort(const Text& mobile,
                                                                                   const Text& saasName,
                                                                                   const Text& loginServer,
                                                                                   int64_t serverPort);
    // Does not require a connection. A standard exception from the service is written to the log
    // and answered with -5.
    int64_t logout();
    // Answers -4 when offline, unlike clientEnterForeground, which always hands the event to the
    // service.
    int64_t clientEnterBackground();
    int64_t clientEnterForeground();
    // Both passwords must be filled in, which is tested before the connection. An empty one gives
    // -3, and two filled ones while offline give -4.
    int64_t editUserPassword_withNewPwd(const Text& oldPwd, const Text& newPwd);
    // The returned code says only how the request started. The new data is announced later by a
    // notification, and that is what makes GetOrg reload mySelf().
    int64_t getEntireOrg();
    int64_t getOrgAllUserInfo();
    // Entries that are null or have no id are left out without an error, so the returned code does
    // not tell how many users were passed on.
    int64_t subscribeUser(const UserList& users);
    // Asks for the fields listed by XJUser::DETAILNAMES(). The id is not checked here, so a
    // missing one does not give -3 from this class.
    int64_t getUserInfo(const Text& userID);
    int64_t setUserInfo(const std::shared_ptr<XJUser>& user);
    int64_t mobileUploadBadge(int64_t badge);
    int64_t getAPPList();
    int64_t getAllGroups();

    // ---- Creating, storing and sending messages ----
    std::shared_ptr<XJNormalMsg> createNormalMsg_withUser(const Text& text, const std::shared_ptr<XJUser>& user);
    std::shared_ptr<XJGroupMsg> createGroupMsg_withGroup(const Text& text, const std::shared_ptr<XJGroup>& group);
    std::shared_ptr<XJGroupMsg> createGroupMsg_withContent_withGroup(const std::shared_ptr<XJAtSharpHelper>& helper,
                                                                     const Text& text,
                                                                     const std::shared_ptr<XJGroup>& group);
    std::shared_ptr<XJNormalMsg> createLocationMsgWithLatitude_andLongitude_andLocationInfo_LocationName_withUser(
        double latitude, double longitude, const Text& address, const Text& placeName,
        const std::shared_ptr<XJUser>& user);
    std::shared_ptr<XJGroupMsg>
    createGroupLocationMsgWithLatitude_andLongitude_andLocationInfo_andLocationName_withGroup(
        double latitude, double longitude, const Text& address, const Text& placeName,
        const std::shared_ptr<XJGroup>& group);
    std::shared_ptr<XJNormalMsg> createNormalMsgByMessage_withUser(const std::shared_ptr<XJMessage>& source,
                                                                   const std::shared_ptr<XJUser>& user);
    std::shared_ptr<XJGroupMsg> createGroupMsgByMessage_withGroup(const std::shared_ptr<XJMessage>& source,
                                                                  const std::shared_ptr<XJGroup>& group);
    std::shared_ptr<XJNormalMsg>
    createNormalMsgByCollect_andMessageType_withUser(const std::shared_ptr<XJColloect>& favourite, int64_t messageType,
                                                     const std::shared_ptr<XJUser>& user);
    std::shared_ptr<XJGroupMsg>
    createNormalGroupMsgByCollect_andMessageType_withGroup(const std::shared_ptr<XJColloect>& favourite,
                                                           int64_t messageType, const std::shared_ptr<XJGroup>& group);
    std::shared_ptr<XJGroupMsg>
    createGroupReplyMsg_replyMsgID_replyUserName_withGroup(const std::shared_ptr<XJGroupMsg>& message,
                                                           const Text& replyMsgID, const Text& replyUserName,
                                                           const std::shared_ptr<XJGroup>& group);
    std::shared_ptr<XJAttach> createAttach_withPath_andType(const std::shared_ptr<XJMessage>& message, const Text& path,
                                                            int64_t type);

    // The save entries return nothing, so unlike the request entries they give the caller no
    // result code to test.
    void saveMessage(const std::shared_ptr<XJMessage>& message);
    void saveNormalAttach_withContent_andAttachType(const std::shared_ptr<XJMessage>& message, const Text& content,
                                                    int64_t type);
    void saveGroupNormalAttach_withContent_andAttachType(const std::shared_ptr<XJMessage>& message, const Text& content,
                                                         int64_t type);
    void saveAttach_withContent_andAttachType(const std::shared_ptr<XJMessage>& message, const Text& content,
                                              int64_t type);
    void saveMsgAttaches_withHelper(const std::shared_ptr<XJMessage>& message,
                                    const std::shared_ptr<XJAtSharpHelper>& helper);
    void saveGroupReplyAttach_withContent(const std::shared_ptr<XJMessage>& message,
                                          const std::shared_ptr<IMXTFManager>& manager);

    // The entries that send or forward content return the message object in place of a result
    // code, so the caller reads no -3 or -4 from them. The two sends further down that take a
    // message id return a code.
    std::shared_ptr<XJNormalMsg> sendNomalMessage_to(const Text& text, const std::shared_ptr<XJUser>& user);
    std::shared_ptr<XJNormalMsg> sendSignMessage_to(const Text& text, const std::shared_ptr<XJUser>& user);
    std::shared_ptr<XJGroupMsg> sendGroupMessage_toGroup(const Text& text, const std::shared_ptr<XJGroup>& group);
    std::shared_ptr<XJNormalMsg> sendLocationMessageWithLatitude_andLongitude_andLocationInfo_andLocationName_to(
        double latitude, double longitude, const Text& address, const Text& placeName,
        const std::shared_ptr<XJUser>& user);
    std::shared_ptr<XJGroupMsg> sendGroupLocationMessageWithLatitude_andLongitude_andLocationInfo_andLocationName_to(
        double latitude, double longitude, const Text& address, const Text& placeName,
        const std::shared_ptr<XJGroup>& group);
    std::shared_ptr<XJGroupMsg>
    sendGroupMessageForFun_withContent_toGroup(const std::shared_ptr<XJAtSharpHelper>& helper, const Text& text,
                                               const std::shared_ptr<XJGroup>& group);
    std::shared_ptr<XJGroupMsg> sendGroupReplyMessage_forFun_replyMsgID_replyUserName_toGroup(
        const Text& text, const std::shared_ptr<XJAtSharpHelper>& helper, const Text& replyMsgID,
        const Text& replyUserName, const std::shared_ptr<XJGroup>& group);
    std::shared_ptr<XJNormalMsg> tranMessage_toUser(const std::shared_ptr<XJMessage>& source,
                                                    const std::shared_ptr<XJUser>& user);
    std::shared_ptr<XJGroupMsg> tranMessage_toGroup(const std::shared_ptr<XJMessage>& source,
                                                    const std::shared_ptr<XJGroup>& group);
    std::shared_ptr<XJNormalMsg> tranCollectMessage_andMessageType_toUser(const std::shared_ptr<XJColloect>& favourite,
                                                                          int64_t messageType,
                                                                          const std::shared_ptr<XJUser>& user);
    std::shared_ptr<XJGroupMsg> tranCollectMessage_andMessageType_toGroup(const std::shared_ptr<XJColloect>& favourite,
                                                                          int64_t messageType,
                                                                          const std::shared_ptr<XJGroup>& group);

    // This and the next one take the id alone, so the caller does not need to hold the message
    // object.
    int64_t sendNomalMessage(const Text& msgID);
    int64_t sendGroupMessage(const Text& msgID);
    int64_t getOfflineMsg();
    // Half a unit per ASCII character, one per other character.
    static int32_t convertToInt(const Text& text);

    // ---- Groups, friends and users ----
    int64_t createGroup_withDesc_withPic_withUserList(const Text& name, const Text& desc, const Text& pic,
                                                      const IDList& userIDs);
    // An id list holds plain strings, so it can be empty but cannot contain a missing id. The
    // optional Text used for single ids can express both.
    int64_t createDiscussionWithUserList(const IDList& userIDs);
    int64_t getGroupMembers(const Text& groupID);
    int64_t inviteGroupMembers_withUserList(const Text& groupID, const IDList& userIDs);
    int64_t deleteGroupMembers_withUserList(const Text& groupID, const IDList& userIDs);
    int64_t renameGroup_withNewName(const Text& groupID, const Text& name);
    int64_t changeGroupOwner_withUser(const Text& groupID, const std::shared_ptr<XJUser>& user);
    int64_t setGroupNotice_withNotice(const Text& groupID, const Text& notice);
    int64_t getGroupNotice(const Text& groupID);
    int64_t exitGroup(const Text& groupID);
    int64_t deleteGroup(const Text& groupID);
    int64_t updateGroupPic_withPic(const Text& groupID, const Text& pic);
    int64_t getGroupManager(const Text& groupID);
    int64_t setGroupManger_isManager_withUsers(const Text& groupID, bool isManager, const IDList& userIDs);
    int64_t setGroupMemberNick_withMemberID_andNickName(const Text& groupID, const Text& memberID,
                                                        const Text& nickName);
    int64_t updateGroupInfo(const std::shared_ptr<XJGroup>& group);
    int64_t setGroupMsgHideFlag_hideFlag(const Text& groupID, int64_t hideFlag);

    int64_t getUserList();
    int64_t addUser_withUserIDList(const Text& friendGroupID, const IDList& userIDs);
    int64_t removeUser_withUserIDList(const Text& friendGroupID, const IDList& userIDs);
    int64_t createFriendGroup(const Text& name);
    int64_t renameFriendGroup_withGroupName(const Text& friendGroupID, const Text& name);
    int64_t deleteFriendGroup(const Text& friendGroupID);
    int64_t moveFriendGroup_ToNewGroup_withUserIDList(const Text& friendGroupID, const Text& newFriendGroupID,
                                                      const IDList& userIDs);
    int64_t friendInviteUser_toGroup_andDesc(const std::shared_ptr<XJUser>& user, const Text& friendGroupID,
                                             const Text& desc);
    int64_t
    friendAgreeOrRejectInviteUser_andGroupID_andReason_isAgree(const std::shared_ptr<XJFriendInvitation>& invitation,
                                                               const Text& friendGroupID, const Text& reason,
                                                               bool isAgree);
    int64_t friendRemoveInvitedUser_andUser(const Text& friendGroupID, const std::shared_ptr<XJUser>& user);

    // ---- Conversation list and unread counts (local reads only) ----
    ConversationList getConversations();
    // Static, with the counts supplied by the caller as JSON, so this and the group form need no
    // facade instance and cannot read its members.
    static int64_t getUnreadMsgCount_withArray(const Text& userID, const Json::Value& counts);
    static int64_t getUnreadGroupMsgCount_withArray(const Text& groupID, const Json::Value& counts);
    int64_t getConversationsUnReadCount();
    ConversationList getMassMessageConversations();

    // ---- Read marks, recall, favourites, calls and custom commands ----
    int64_t setNomalMsgReaded(const std::shared_ptr<XJNormalMsg>& msg);
    int64_t setGMsgReaded(const std::shared_ptr<XJGroupMsg>& msg);
    int64_t undoMessage(const std::shared_ptr<XJMessage>& msg);
    int64_t saveCollectMsg(const std::shared_ptr<XJMessage>& msg);
    int64_t getCollectMsg();
    int64_t removeCollectMsg(const Text& collectID);
    // The unsigned type parameter here and in the related call entries wraps negative numbers:
    // passing -1 arrives as 18446744073709551615.
    std::shared_ptr<XJAVCmd> startAVChat_andSubject_andType_andBody(const std::shared_ptr<XJUser>& user,
                                                                    const Text& subject, uint64_t type,
                                                                    const Text& body);
    int64_t stopAVChat_withCmdGuid_andSubject_andType_andBody(const std::shared_ptr<XJUser>& user, const Text& cmdGuid,
                                                              const Text& subject, uint64_t type, const Text& body);
    int64_t acceptAVChat_andSubject_andReason_andType(const std::shared_ptr<XJAVCmd>& cmd, const Text& subject,
                                                      const Text& reason, uint64_t type);
    int64_t rejectAVChat_andSubject_andReason_andType_isBusy(const std::shared_ptr<XJAVCmd>& cmd, const Text& subject,
                                                             const Text& reason, uint64_t type, bool isBusy);
    // The user list is optional as a whole, so a caller can pass no list at all, which is distinct
    // from passing an empty one.
    std::shared_ptr<XJAVCmd> startAVMeeting_andSubject_andMeetingDate_andDeviceType_andBody_andCmdName(
        const std::optional<UserList>& users, const Text& subject, const Text& meetingDate, uint64_t deviceType,
        const Text& body, const Text& cmdName);
    int64_t sendAVCMD_withPlatfrom_andBody(const std::shared_ptr<XJUser>& user, const Text& platform, const Text& body);
    // The command code has 16 bits, and a wider integer is narrowed before the call: 40000 arrives
    // as -25536. The properties are a std::map, so each name occurs once and they are iterated in
    // order of name, not of insertion.
    int64_t sendCustomCMD_andParams_andProp_andBody(int16_t cmdCode, const IDList& params, const PropMap& props,
                                                    const Text& body);
    int64_t sendScanQRCodeToLoginWithGuid(const Text& guid);
    void insertAVMessage_withUser_andCmdGuid_andMode_isCreate(const Text& content, const std::shared_ptr<XJUser>& user,
                                                              const Text& cmdGuid, int64_t mode, bool isCreate);

private:
    // Private, so outside code has to go through getInstance. The service is made in the
    // initializer list, before the body hands the messenger to the upload manager, registers the
    // observer and selects the database.
    XJIM();

    // Registers this object for the organisation download's done notification, with GetOrg as the
    // handler. The constructor calls it, and exit() undoes it through unRegisterBC().
    void registerBC();
    void unRegisterBC();
    // Takes the notification only to fit the observer's form; the record it loads is found through
    // the current login information.
    void GetOrg(const oskit::Notification& notification);
    // Runs in the constructor, before any login. It changes the store's database name only when
    // the settings hold a name and FileManager::childPath yields a path for it under the documents
    // folder.
    void openLastDatabase();

    // Common fields of every message made on this device.
    void fillOutgoing(XJMessage& msg) const;
    void sendStoredMessage(const std::shared_ptr<XJMessage>& msg);
    std::shared_ptr<XJGroupMsg> sendPreparedGroupMessage(const std::shared_ptr<XJGroupMsg>& msg);
    void copyAttachesTo(const Text& sourceID, const XJMessage& target);
    bool storeOutgoing(const std::shared_ptr<XJMessage>& msg);
    void forwardStored(const std::shared_ptr<XJMessage>& msg, const Text& sourceID);

    // Empty after construction, since opening the last database does not load a user. GetOrg fills
    // it. It has no lock of its own and relies on the rule that operations run on the main thread.
    std::shared_ptr<XJUser> mySelf_;
    // Shared ownership lets a caller that copies the pointer from service() keep the service alive
    // on its own account.
    std::shared_ptr<XJMainService> service_;
};
