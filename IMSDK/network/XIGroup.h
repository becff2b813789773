#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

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
class XJResponseGSMF;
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

// Told of groups, their members and the group notices by the group manager.
// Every operation has an empty default, so a listener overrides only what it handles; the
// argument is the parsed reply or notice.
class XIGroup {
public:
    virtual ~XIGroup() = default;

    virtual void onGetAllGroups(const std::shared_ptr<XJResponseGLT>& reply) {}
    virtual void onCreateGroup(const std::shared_ptr<XJResponseGCT>& reply) {}
    virtual void onGetGroupInfo(const std::shared_ptr<XJResponseGGI>& reply) {}
    virtual void onExitGroup(const std::shared_ptr<XJResponseGET>& reply) {}
    virtual void onRenameGroup(const std::shared_ptr<XJResponseGMF>& reply) {}
    virtual void onDeleteGroup(const std::shared_ptr<XJResponseGDT>& reply) {}
    virtual void onChangeOwner(const std::shared_ptr<XJResponseGUO>& reply) {}
    virtual void onSetGroupNotice(const std::shared_ptr<XJResponseGSN>& reply) {}
    virtual void onGetGroupNotice(const std::shared_ptr<XJResponseGGN>& reply) {}
    virtual void onGetGroupMembers(const std::shared_ptr<XJResponseGLU>& reply) {}
    virtual void onAddUsersToGroup(const std::shared_ptr<XJResponseGIU>& reply) {}
    virtual void onRemoveUsersFromGroup(const std::shared_ptr<XJResponseGRU>& reply) {}
    virtual void onUpdateGroupPic(const std::shared_ptr<XJResponseGUT>& reply) {}
    virtual void onUpdateGroupInfo(const std::shared_ptr<XJResponseGST>& reply) {}
    virtual void onGetGroupManager(const std::shared_ptr<XJResponseGGM>& reply) {}
    virtual void onSetGroupManger(const std::shared_ptr<XJResponseGSM>& reply) {}
    virtual void onSetGroupMemberNick(const std::shared_ptr<XJResponseGSMN>& reply) {}
    virtual void onSetGroupMsgHideFlag(const std::shared_ptr<XJResponseGSMF>& reply) {}
    virtual void onGetGroupMsgHideFlag(const std::shared_ptr<XJResponseGGMF>& reply) {}
    virtual void onNotifyPlatformSetGroupMsgFlag(const std::shared_ptr<XJResponseNTE_PLATFORM_GSMF>& reply) {}
    virtual void onNotifyCreateGroup(const std::shared_ptr<XJResponseNTE_GEGC>& reply) {}
    virtual void onNotifyGroupExistUserAdd(const std::shared_ptr<XJResponseNTE_GEUA>& reply) {}
    virtual void onNotifyGroupUserAdd(const std::shared_ptr<XJResponseNTE_GNUA>& reply) {}
    virtual void onNotifyGroupRemoveExistUser(const std::shared_ptr<XJResponseNTE_GERA>& reply) {}
    virtual void onNotifyGroupRemoveUser(const std::shared_ptr<XJResponseNTE_GNRA>& reply) {}
    virtual void onNotifyGroupPropertyModify(const std::shared_ptr<XJResponseNTE_GEGM>& reply) {}
    virtual void onNotifyGroupTransfer(const std::shared_ptr<XJResponseNTE_GEGT>& reply) {}
    virtual void onNotifyGroupDismiss(const std::shared_ptr<XJResponseNTE_GEGF>& reply) {}
    virtual void onNotifyGroupSetManager(const std::shared_ptr<XJResponseNTE_GNRO>& reply) {}
    virtual void onNotifyGroupNickNameEdit(const std::shared_ptr<XJResponseNTE_GNNN>& reply) {}
    // A change of a group (the request's code) that the server refused, or that got no answer
    // in time (error code "-1"), with the group it was asked for: its id, or the new group's
    // name for a creation.
    virtual void onGroupChangeFailed(int16_t cmdCode, const std::optional<std::string>& groupID,
                                     const std::optional<std::string>& groupName,
                                     const std::optional<std::string>& errorCode) {}
};
