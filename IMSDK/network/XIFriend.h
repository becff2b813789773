/*
 * Declares the callbacks through which friend events reach a listener, each carrying one parsed
 * object by shared pointer. The first group answers requests made by this client, and the onNotify
 * group carries notices. Nothing is stored and no result is returned, so a callback cannot stop or
 * alter the handling of an event through its return value.
 */
#pragma once

#include <memory>

// Forward declarations suffice for shared pointers in signatures; a listener that reads a reply's
// fields must include that reply's own header.
class XJResponseAUR;
class XJResponseCGR;
class XJResponseDLG;
class XJResponseFAIU;
class XJResponseFIU;
class XJResponseFRMU;
class XJResponseGUL;
class XJResponseMVU;
class XJResponseNTE_FAUI;
class XJResponseNTE_FNEG;
class XJResponseNTE_FNIVR;
class XJResponseNTE_FNIVU;
class XJResponseNTE_FNREM;
class XJResponseNTE_FPIVR;
class XJResponseNTE_FPIVU;
class XJResponseNTE_FREG;
class XJResponseNTE_FREM;
class XJResponseRMU;
class XJResponseRNG;

// Told of friends, friend groups and invitations by the friend manager.
// Every operation has an empty default, so a listener overrides only what it handles; the
// argument is the parsed reply or notice.
class XIFriend {
public:
    // Virtual, so that deleting a listener through this interface runs the derived destructor.
    virtual ~XIFriend() = default;

    virtual void onGetUserList(const std::shared_ptr<XJResponseGUL>& reply) {}
    virtual void onAddUser(const std::shared_ptr<XJResponseAUR>& reply) {}
    virtual void onRemoveUser(const std::shared_ptr<XJResponseRMU>& reply) {}
    virtual void onCreateFriendGroup(const std::shared_ptr<XJResponseCGR>& reply) {}
    virtual void onRenameFriendGroup(const std::shared_ptr<XJResponseRNG>& reply) {}
    virtual void onDeleteFriendGroup(const std::shared_ptr<XJResponseDLG>& reply) {}
    virtual void onMoveFriendGroup(const std::shared_ptr<XJResponseMVU>& reply) {}
    virtual void onFriendInviteUser(const std::shared_ptr<XJResponseFIU>& reply) {}
    // The reply type here ends in FAIU, while the notice of an added friend below takes FAUI; the
    // letters are easily swapped.
    virtual void onFriendAgreeOrRejectInviteUser(const std::shared_ptr<XJResponseFAIU>& reply) {}
    virtual void onFriendRemoveInvitedUser(const std::shared_ptr<XJResponseFRMU>& reply) {}
    virtual void onNotifyFriendAddUser(const std::shared_ptr<XJResponseNTE_FAUI>& reply) {}
    // Takes FREM, whereas onNotifyFriendRemoveUser takes FNREM. An overrider with the wrong type
    // declares a new function and leaves the empty default in place, unless it is marked override,
    // which makes the compiler reject it.
    virtual void onNotifyPlatformFriendRemoveUser(const std::shared_ptr<XJResponseNTE_FREM>& reply) {}
    virtual void onNotifyFriendCreateGroup(const std::shared_ptr<XJResponseNTE_FNEG>& reply) {}
    virtual void onNotifyFriendRenameGroup(const std::shared_ptr<XJResponseNTE_FREG>& reply) {}
    virtual void onNotifyFriendInviteUser(const std::shared_ptr<XJResponseNTE_FNIVU>& reply) {}
    virtual void onNotifyPlatformFriendInviteUser(const std::shared_ptr<XJResponseNTE_FPIVU>& reply) {}
    virtual void onNotifyFriendAgreeOrRejectInviteUser(const std::shared_ptr<XJResponseNTE_FNIVR>& reply) {}
    virtual void onNotifyPlatformFriendAgreeOrRejectInviteUser(const std::shared_ptr<XJResponseNTE_FPIVR>& reply) {}
    virtual void onNotifyFriendRemoveUser(const std::shared_ptr<XJResponseNTE_FNREM>& reply) {}
};
