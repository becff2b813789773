/*
 * Declares the manager through which group requests go out and their replies, time-outs and
 * notices come back. The public methods send and return at once; results arrive later through
 * process and are passed by tell to the service listener. Two maps link the halves, both keyed by
 * the request's cmdOrder: pendingChanges_ remembers which group a change was for, and requestMap_
 * keeps the params of hide-flag changes. The steps that write to the store are static and shared,
 * so replies and notices can treat the data alike.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IMSDK/network/XJBaseManager.h"

// These types appear below only behind shared_ptr, references or function declarations, so
// declaring them is enough and the many command headers stay out of this one. XIGroup is not among
// them and has to come with XJBaseManager.h.
class XJGroup;
class XJGroupCreator;
class XJParamsGSMF;
class XJRequest;
class XJResponse;
class XJResponseGCT;
class XJResponseGDT;
class XJResponseGET;
class XJResponseGGI;
class XJResponseGGM;
class XJResponseGGMF;
class XJResponseGGN;
class XJResponseGIU;
class XJResponseGLT;
class XJResponseGLU;
class XJResponseGMF;
class XJResponseGRU;
class XJResponseGSM;
class XJResponseGSMN;
class XJResponseGSN;
class XJResponseGST;
class XJResponseGUO;
class XJResponseGUT;
class XJResponseNTE_GEGC;
class XJResponseNTE_GEGF;
class XJResponseNTE_GEGM;
class XJResponseNTE_GEGT;
class XJResponseNTE_GERA;
class XJResponseNTE_GEUA;
class XJResponseNTE_GNNN;
class XJResponseNTE_GNRA;
class XJResponseNTE_GNRO;
class XJResponseNTE_GNUA;
class XJResponseNTE_PLATFORM_GSMF;
class XJResponseNTG;
class XJUser;

// The group manager: sends the group commands and turns their replies and the server's group
// notices into stored data and service events.
class XJGroupManager : public XJBaseManager {
public:
    using XJBaseManager::XJBaseManager;
    using Text = std::optional<std::string>;
    using Users = std::vector<std::shared_ptr<XJUser>>;
    using Groups = std::vector<std::shared_ptr<XJGroup>>;

    ~XJGroupManager() override;

    static std::string TAG() { return "XJGroupManager"; }

    // The group replies and notices; timed-out group requests are taken without an event.
    bool process(const std::shared_ptr<XJBaseCommand>& command) override;

    // Requests; their replies come back through the service listener.
    void creatGroup(const std::shared_ptr<XJGroupCreator>& creator);
    // The get methods change nothing and leave no entry in either map.
    void getAllGroups();
    void getGroupInfo(const Text& groupID);
    void getGroupMembers(const Text& groupID);
    // The group must not be null and should carry id and name, since both are sent and also noted
    // for a failure report.
    void addUsersToGroup_withUsers(const std::shared_ptr<XJGroup>& group, const Users& users);
    void removeUsersFromGroup_withUsers(const std::shared_ptr<XJGroup>& group, const Users& users);
    // Takes only an id, so a failure can be reported by id but without a group name.
    void renameGroup_withNewName(const Text& groupID, const Text& name);
    void changeOwner_toUser(const Text& groupID, const std::shared_ptr<XJUser>& user);
    // Not counted by pendingChanges(), and the same holds for exitGroup, deleteGroup and
    // updateGroupPic_withPic.
    void setGroupNotice_withNotice(const Text& groupID, const Text& notice);
    void getGroupNotice(const Text& groupID);
    void exitGroup(const std::shared_ptr<XJGroup>& group);
    void deleteGroup(const std::shared_ptr<XJGroup>& group);
    void updateGroupPic_withPic(const Text& groupID, const Text& pic);
    void getGroupManager(const Text& groupID);
    // True makes the users managers and false takes the role away; all of them are handled in one
    // request.
    void setGroupManger_isManager_withUsers(const Text& groupID, bool isManager,
                                            const std::vector<std::string>& userIDs);
    void setGroupMemberNick_withMemberID_andNickName(const Text& groupID, const Text& memberID, const Text& nickName);
    // Counted by pendingHideFlagChanges() rather than pendingChanges(), because it is kept in the
    // other map.
    void setGroupMsgHideFlag_hideFlag(const Text& groupID, int64_t hideFlag);
    void getGroupHideFlag(const Groups& groups);
    // Overwrites with all the properties the group object holds, so pass a complete group rather
    // than one with only the changed field set.
    void updateGroupInfo(const std::shared_ptr<XJGroup>& group);

    // Hide-flag changes waiting for their reply, by the request's cmdOrder.
    size_t pendingHideFlagChanges() const { return requestMap_.size(); }
    // Group changes waiting for their reply.
    size_t pendingChanges() const { return pendingChanges_.size(); }

private:
    // What a change was asked for, so that its refusal or time-out can name it.
    struct PendingChange {
        // Left unset by creatGroup, as the group has no id before the server has made it.
        Text groupID;
        // Set when creating, adding or removing users and updating the group info; unset for
        // changes that are called with an id alone.
        Text groupName;
    };

    void send(const std::shared_ptr<XJRequest>& request);
    // For changes whose failure has to name the group. The note is taken by value and moved into
    // pendingChanges_, so a caller can write it in braces at the call.
    void sendChange(const std::shared_ptr<XJRequest>& request, PendingChange change);
    // Ends the pending change of that cmdOrder, if any; true when it `failed` and was told so.
    bool reportFailedChange(int16_t cmdCode, int32_t cmdOrder, bool failed, const Text& errorCode);
    bool processReply(const std::shared_ptr<XJResponse>& response);
    bool processTimeout(const XJRequest& request);

    // Hands a typed reply to one method of the listener. Reply is deduced from both arguments, so
    // the method and the reply must be of exactly the same type or the call does not compile.
    template <class Reply>
    void tell(void (XIGroup::*call)(const std::shared_ptr<Reply>&), const std::shared_ptr<Reply>& reply) const
    {
        // Without a listener the event is dropped. The listener is dereferenced before .* is
        // applied because smart pointers have no ->* operator.
        if (const auto& listener = serviceListener())
            ((*listener).*call)(reply);
    }

    // Replies.
    void onGetAllGroups(const std::shared_ptr<XJResponseGLT>& reply);
    void onCreateGroup(const std::shared_ptr<XJResponseGCT>& reply);
    void onGetGroupInfo(const std::shared_ptr<XJResponseGGI>& reply);
    void onExitGroup(const std::shared_ptr<XJResponseGET>& reply);
    void onRenameGroup(const std::shared_ptr<XJResponseGMF>& reply);
    void onDeleteGroup(const std::shared_ptr<XJResponseGDT>& reply);
    void onChangeOwner(const std::shared_ptr<XJResponseGUO>& reply);
    void onGroupNotice(const std::shared_ptr<XJResponseGSN>& reply);
    void onGetGroupNotice(const std::shared_ptr<XJResponseGGN>& reply);
    void onGetGroupMembers(const std::shared_ptr<XJResponseGLU>& reply);
    void onAddUsersToGroup(const std::shared_ptr<XJResponseGIU>& reply);
    void onRemoveUsersFromGroup(const std::shared_ptr<XJResponseGRU>& reply);
    void onUpdateGroupPic(const std::shared_ptr<XJResponseGUT>& reply);
    void onUpdateGroupInfo(const std::shared_ptr<XJResponseGST>& reply);
    void onGetGroupManager(const std::shared_ptr<XJResponseGGM>& reply);
    void onSetGroupManger(const std::shared_ptr<XJResponseGSM>& reply);
    void onSetGroupMemberNick(const std::shared_ptr<XJResponseGSMN>& reply);
    // Takes the plain response, not a typed reply: the group and flag are not in it, and its
    // cmdOrder is needed to find the params kept in requestMap_.
    void onSetGroupMsgHideFlag(const XJResponse& response);
    void onGetGroupMsgHideFlag(const std::shared_ptr<XJResponseGGMF>& reply);
    void onNotifyPlatformSetGroupMsgFlag(const std::shared_ptr<XJResponseNTE_PLATFORM_GSMF>& reply);

    // Group notices, by sub-type.
    void handleGroupNotify(const std::shared_ptr<XJResponseNTG>& envelope);
    void onNotifyCreateGroup(const std::shared_ptr<XJResponseNTE_GEGC>& notice);
    void onNotifyGroupExistUserAdd(const std::shared_ptr<XJResponseNTE_GEUA>& notice);
    void onNotifyGroupUserAdd(const std::shared_ptr<XJResponseNTE_GNUA>& notice);
    void onNotifyGroupRemoveExistUser(const std::shared_ptr<XJResponseNTE_GERA>& notice);
    void onNotifyGroupRemoveUser(const std::shared_ptr<XJResponseNTE_GNRA>& notice);
    void onNotifyGroupPropertyModify(const std::shared_ptr<XJResponseNTE_GEGM>& notice);
    void onNotifyGroupTransfer(const std::shared_ptr<XJResponseNTE_GEGT>& notice);
    void onNotifyGroupDismiss(const std::shared_ptr<XJResponseNTE_GEGF>& notice);
    void onNotifyGroupSetManager(const std::shared_ptr<XJResponseNTE_GNRO>& notice);
    void onNotifyGroupNickNameEdit(const std::shared_ptr<XJResponseNTE_GNNN>& notice);

    // Store steps shared by several replies and notices.
    static bool replaceGroups(const Groups& groups);
    // Being static, this and the steps below have no access to the listener or the pending maps;
    // telling the listener is left to the handlers that call them.
    static void storeGroup(const XJGroup& group);
    static void removeGroup(const Text& groupID);
    // Takes the same three values as setGroupManger_isManager_withUsers sends.
    static void setRole(const Text& groupID, bool isManager, const std::vector<std::string>& userIDs);
    static void setNickName(const Text& groupID, const Text& memberID, const Text& nickName);
    // The change is signed, so one step serves both ways: 2 for two users who joined, -1 for one
    // who left.
    static void addToMemberCount(const Text& groupID, int64_t change);
    // Not static, unlike the steps above: it works on this manager, whose queued calls the
    // destructor cancels.
    void getGroupMembersSoon(const Text& groupID);

    // The key is the cmdOrder written as text, so 17 is found under "17"; looking it up needs the
    // same conversion. The value is shared with the request and holds the group id and flag that
    // the reply lacks.
    std::map<std::string, std::shared_ptr<XJParamsGSMF>> requestMap_;
    // The key is the number itself here, not text. An entry is made by sendChange just before the
    // request goes out.
    std::map<int32_t, PendingChange> pendingChanges_;  // by the request's cmdOrder
};
