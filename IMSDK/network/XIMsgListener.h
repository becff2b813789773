/*
 * Declares the callbacks for one-to-one messages, audio and video commands, undo and collected
 * messages. Most carry a parsed reply or notice, but some carry the request or message itself, so
 * the parameter name "reply" does not tell what arrives; the type does. All return nothing and
 * default to doing nothing, which lets a new callback be added without touching existing
 * listeners.
 */
#pragma once

#include <memory>

// Only the names are needed here, because the signatures merely pass shared pointers; this keeps
// the reply headers out of every file that includes this one.
class XJMessage;
class XJRequest;
class XJResponseAV;
class XJResponseAV_MEETING;
class XJResponseAV_SREQ;
class XJResponseAV_SRET;
class XJResponseCMSG;
class XJResponseGCMSG;
class XJResponseMSG;
class XJResponseNTE_AV;
class XJResponseNTE_AV_MEETING;
class XJResponseNTE_AV_PLATFORM_RET;
class XJResponseNTE_AV_SREQ;
class XJResponseNTE_AV_SRET;
class XJResponseNTE_OPM;
class XJResponseNTE_PLATFORM_OPM;
class XJResponseNTE_PLATFORM_RCMSG;
class XJResponseNTE_PLATFORM_SCMSG;
class XJResponseNTE_UDM;
class XJResponseOLF;
class XJResponseRCM;
class XJResponseRCMSG;
class XJResponseSMR;
class XJResponseUDM;

// Told of one-to-one messages, calls and favourites by the message manager.
// Every operation has an empty default, so a listener overrides only what it handles; the
// argument is the parsed reply or notice.
class XIMsgListener {
public:
    // Lets a listener be destroyed correctly through a pointer to this interface.
    virtual ~XIMsgListener() = default;

    virtual void onReceived(const std::shared_ptr<XJResponseRCM>& reply) {}
    virtual void onReceiveAcked(const std::shared_ptr<XJResponseSMR>& reply) {}
    // Carries the request that failed, not a parsed reply, unlike onReceiveAcked just above.
    virtual void onReceiveAckFailed(const std::shared_ptr<XJRequest>& reply) {}
    virtual void onMsgReaded(const std::shared_ptr<XJMessage>& reply) {}
    virtual void onSendOK(const std::shared_ptr<XJResponseMSG>& reply) {}
    // A failed send hands over the message itself, while onSendOK hands over the server's parsed
    // reply; a listener that handles both must match them up from different types.
    virtual void onSendFailed(const std::shared_ptr<XJMessage>& reply) {}
    virtual void onSendAcked(const std::shared_ptr<XJMessage>& reply) {}
    virtual void onGetOfflineMsg(const std::shared_ptr<XJResponseOLF>& reply) {}
    virtual void onNotifyOpenMsg(const std::shared_ptr<XJResponseNTE_OPM>& reply) {}
    virtual void onNotifyPlatformOpenMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_OPM>& reply) {}
    virtual void onAVSendRequest(const std::shared_ptr<XJResponseAV_SREQ>& reply) {}
    virtual void onAVSendReturn(const std::shared_ptr<XJResponseAV_SRET>& reply) {}
    virtual void onNotifyAVSendRequest(const std::shared_ptr<XJResponseNTE_AV_SREQ>& reply) {}
    virtual void onNotifyAVSendReturn(const std::shared_ptr<XJResponseNTE_AV_SRET>& reply) {}
    virtual void onNotifyAVPlatformReturn(const std::shared_ptr<XJResponseNTE_AV_PLATFORM_RET>& reply) {}
    virtual void onSendAVMeeting(const std::shared_ptr<XJResponseAV_MEETING>& reply) {}
    // Overriders must repeat the spelling "Notifty" exactly; a corrected name would be a separate
    // function that is not called through this interface.
    virtual void onNotiftyAVMeeting(const std::shared_ptr<XJResponseNTE_AV_MEETING>& reply) {}
    virtual void onUndoMessage(const std::shared_ptr<XJResponseUDM>& reply) {}
    virtual void onNotifyUndoMessage(const std::shared_ptr<XJResponseNTE_UDM>& reply) {}
    virtual void onSaveCollectMsg(const std::shared_ptr<XJResponseCMSG>& reply) {}
    virtual void onGetCollectMsg(const std::shared_ptr<XJResponseGCMSG>& reply) {}
    // RCMSG is a different type from the RCM that onReceived takes, despite the similar name.
    virtual void onRemoveCollectMsg(const std::shared_ptr<XJResponseRCMSG>& reply) {}
    virtual void onNotifyPlatformSaveCollectMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_SCMSG>& reply) {}
    virtual void onNotifyPlatformRemoveCollectMsg(const std::shared_ptr<XJResponseNTE_PLATFORM_RCMSG>& reply) {}
    virtual void onSendAVCMD(const std::shared_ptr<XJResponseAV>& reply) {}
    virtual void onNotifyAVCMD(const std::shared_ptr<XJResponseNTE_AV>& reply) {}
};
