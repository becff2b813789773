/*
 * Builds event names on demand through static functions that need no object, hold no state and can
 * be called in any order. The event functions call ACTION_HEAD() and append a literal, so a change
 * to the head renames all of them at once. The suffixes follow no single pattern, so a name cannot
 * be worked out from its function. Code that posts an event and code that observes it should both
 * call the function, because a retyped literal that differs by one letter still compiles and
 * simply never matches.
 */
#pragma once

#include <string>

// Names of the notifications by which the messaging layer reports outcomes and server notices:
// the common head followed by an event suffix. Observers compare them as text.
class XJActions {
public:
    // The bare class name, without the head, so it is not an event name.
    static std::string TAG() { return "XJActions"; }

    // The trailing dot belongs to the head, so suffixes start without one: "com.im.imsdk." and
    // "loginOK" give "com.im.imsdk.loginOK".
    static std::string ACTION_HEAD() { return "com.im.imsdk."; }

    // This suffix and the next three have neither the leading "on" nor the closing "Done" that
    // many later ones carry.
    static std::string ACTION_LOGIN_OK() { return ACTION_HEAD() + "loginOK"; }
    static std::string ACTION_CONNECTING() { return ACTION_HEAD() + "connecting"; }
    static std::string ACTION_CONNECT_FAILED() { return ACTION_HEAD() + "connectFailed"; }
    static std::string ACTION_LOGIN_FAILED() { return ACTION_HEAD() + "loginFailed"; }
    // The first suffix with both "on" and "Done". They are part of the compared text, not
    // decoration.
    static std::string ACTION_LOGOUT_OK_DONE() { return ACTION_HEAD() + "onLogoutOkDone"; }
    static std::string ACTION_SET_USERPASSWORD_DONE() { return ACTION_HEAD() + "onSetUserPasswordDone"; }
    static std::string ACTION_GET_SMSCODE_DONE() { return ACTION_HEAD() + "onGetSMSCodeDone"; }
    static std::string ACTION_GET_MSGNUMBER_DONE() { return ACTION_HEAD() + "onGetMsgNumberDone"; }
    // No "on" here, although the suffixes just before and after it have one.
    static std::string ACITON_GET_ENTIRE_ORG_DONE() { return ACTION_HEAD() + "getEntireOrgDone"; }
    // Text comparison is case-sensitive, so the capitals at the end of "onMsgSendOK" and of
    // "onMsgSendFAILED" below have to match too.
    static std::string ACTION_MSG_SENDOK() { return ACTION_HEAD() + "onMsgSendOK"; }
    static std::string ACTION_MSG_SENDFAILED() { return ACTION_HEAD() + "onMsgSendFAILED"; }
    // This suffix starts in lower case, while the next one, "GMsgReceived", starts with a capital.
    // They are two separate events, and observing one does not bring the other.
    static std::string ACTION_MSG_RECEIVED() { return ACTION_HEAD() + "msgReceived"; }
    static std::string ACTION_GMSG_RECEIVED() { return ACTION_HEAD() + "GMsgReceived"; }
    // This and the next two suffixes all end in "OpenMsgDone". Compare whole names: a search for
    // that ending would match all three.
    static std::string ACTION_NOTIFY_OPENMSG_DONE() { return ACTION_HEAD() + "onNotifyOpenMsgDone"; }
    static std::string ACTION_OPENMSG_DONE() { return ACTION_HEAD() + "onOpenMsgDone"; }
    static std::string ACTION_NOTIFY_PLATFORM_OPENMSG_DONE() { return ACTION_HEAD() + "onNotifyPlatformOpenMsgDone"; }
    static std::string ACTION_NOTIFY_PLATFORM_OPENGMSG_DONE() { return ACTION_HEAD() + "onNotifyPlatformOpenGMsgDone"; }
    static std::string ACTION_GET_OFFLINEMSG_DONE() { return ACTION_HEAD() + "onGetOfflineMsgDone"; }
    static std::string ACTION_UNDO_MESSAGE_DONE() { return ACTION_HEAD() + "onUndoMessageDone"; }
    // Where the function name says NTE, the text says "Notify". The same holds for the
    // NTE_PLATFORM names below, whose text begins with "onNotifyPlatform".
    static std::string ACTION_NTE_UNDOMESSAGE_DONE() { return ACTION_HEAD() + "onNotifyUndoMessageDone"; }
    static std::string ACTION_SAVE_COLLECTMSG_DONE() { return ACTION_HEAD() + "onSaveCollectMsgDone"; }
    static std::string ACTION_GET_COLLECTMSG_DONE() { return ACTION_HEAD() + "onGetCollectMsgDone"; }
    static std::string ACTION_REMOVE_COLLECTMSG_DONE() { return ACTION_HEAD() + "onRemoveCollectMsgDone"; }
    static std::string ACTION_GET_ALL_USERSINFO_DONE() { return ACTION_HEAD() + "getAllUsersInfoDone"; }
    static std::string ACTION_NTE_PLATFORM_SAVECOLLECTMSG_DONE() { return ACTION_HEAD() + "onNotifyPlatformSaveCollectMsgDone"; }
    static std::string ACTION_NTE_PLATFORM_REMOVECOLLECTMSG_DONE() { return ACTION_HEAD() + "onNotifyPlatformRemoveCollectMsgDone"; }
    // From here to ACTION_UPDATE_GROUPPIC_DONE the group suffixes lack the leading "on"; from
    // ACTION_CREATE_GROUP_DONE they have it.
    static std::string ACTION_GET_ALL_GROUPS_DONE() { return ACTION_HEAD() + "getAllGroupsDone"; }
    static std::string ACTION_GET_GROUPMEMBERS_DONE() { return ACTION_HEAD() + "getGroupMembersDone"; }
    static std::string ACTION_ADD_GROUPMEMBERS_DONE() { return ACTION_HEAD() + "addGroupMembersDone"; }
    // The function name shortens the word to DEL, but the text spells out "delete".
    static std::string ACTION_DEL_GROUPMEMBERS_DONE() { return ACTION_HEAD() + "deleteGroupMembersDone"; }
    static std::string ACTION_RENAME_GROUP_DONE() { return ACTION_HEAD() + "renameGroupDone"; }
    static std::string ACTION_CHANGE_GROUPOWNER_DONE() { return ACTION_HEAD() + "changeGroupOwnerDone"; }
    static std::string ACTION_SET_GROUPNOTICE_DONE() { return ACTION_HEAD() + "setGroupNoticeDone"; }
    static std::string ACTION_GET_GROUPNOTICE_DONE() { return ACTION_HEAD() + "getGroupNoticeDone"; }
    static std::string ACTION_EXIT_GROUP_DONE() { return ACTION_HEAD() + "exitGroupDone"; }
    static std::string ACTION_DELETE_GROUP_DONE() { return ACTION_HEAD() + "deleteGroupDone"; }
    static std::string ACTION_UPDATE_GROUPPIC_DONE() { return ACTION_HEAD() + "updateGroupPicDone"; }
    static std::string ACTION_CREATE_GROUP_DONE() { return ACTION_HEAD() + "onCreateGroupDone"; }
    static std::string ACTION_GET_GROUPINFO_DONE() { return ACTION_HEAD() + "onGetGroupInfoDone"; }
    static std::string ACTION_UPDATE_GROUPINFO_DONE() { return ACTION_HEAD() + "onUpdateGroupInfoDone"; }
    static std::string ACTION_GET_GROUPMANAGER_DONE() { return ACTION_HEAD() + "onGetGroupManagerDone"; }
    static std::string ACTION_SET_GROUPMANAGER_DONE() { return ACTION_HEAD() + "onSetGroupMangerDone"; }
    static std::string ACTION_SET_GROUPMEMBERNICK_DONE() { return ACTION_HEAD() + "onSetGroupMemberNickDone"; }
    static std::string ACTION_SET_GROUPMSGHIDEFLAG_DONE() { return ACTION_HEAD() + "onSetGroupMsgHideFlagDone"; }
    static std::string ACTION_GET_GROUPMSGHIDEFLAG_DONE() { return ACTION_HEAD() + "onGetGroupMsgHideFlagDone"; }
    static std::string ACTION_NTE_PLATFORM_SETGGROUPMSGFLAG_DONE() { return ACTION_HEAD() + "onNotifyPlatformSetGroupMsgFlagDone"; }
    // This run of group notices drops both "on" and "Done", up to ACTION_NOTIFY_GROUP_SETMANAGER.
    // The nickname notice after it starts with "on" again.
    static std::string ACTION_NOTIFY_GROUP_CREATE() { return ACTION_HEAD() + "notifyGroupCreate"; }
    // The variants with and without "Exist" are different names, for adding as well as for
    // removing. An observer that wants both has to register for both.
    static std::string ACTION_NOTIFY_GROUP_EXISTUSERADD() { return ACTION_HEAD() + "notifyGroupExistUserAdd"; }
    static std::string ACTION_NOTIFY_GROUP_USERADD() { return ACTION_HEAD() + "notifyGroupUserAdd"; }
    static std::string ACTION_NOTIFY_GROUP_EXISTREMOVEUSER() { return ACTION_HEAD() + "notifyGroupExistRemoveUser"; }
    static std::string ACTION_NOTIFY_GROUP_REMOVEUSER() { return ACTION_HEAD() + "notifyGroupRemoveUser"; }
    static std::string ACTION_NOTIFY_GROUP_PROPERTYMODIFY() { return ACTION_HEAD() + "notifyGroupPropertyModify"; }
    static std::string ACTION_NOTIFY_GROUP_TRANSFER() { return ACTION_HEAD() + "notifyGroupTransfer"; }
    static std::string ACTION_NOTIFY_GROUP_DISMISS() { return ACTION_HEAD() + "notifyGroupDismiss"; }
    static std::string ACTION_NOTIFY_GROUP_SETMANAGER() { return ACTION_HEAD() + "notifyGroupSetManager"; }
    static std::string ACTION_NOTIFY_GROUP_NICKNAMEEDIT() { return ACTION_HEAD() + "onNotifyGroupNickNameEdit"; }
    static std::string ACTION_GET_USERLIST_DONE() { return ACTION_HEAD() + "onGetUserListDone"; }
    static std::string ACTION_ADD_USER_DONE() { return ACTION_HEAD() + "onAddUserDone"; }
    static std::string ACTION_REMOVE_USER_DONE() { return ACTION_HEAD() + "onRemoveUserDone"; }
    static std::string ACTION_CREATE_FRIENDGROUP_DONE() { return ACTION_HEAD() + "onCreateFriendGroupDone"; }
    // Differs from the group event "renameGroupDone" by "Friend" and by the leading "on", so the
    // two do not collide.
    static std::string ACTION_RENAME_FRIENDGROUP_DONE() { return ACTION_HEAD() + "onRenameFriendGroupDone"; }
    static std::string ACTION_DELETE_FRIENDGROUP_DONE() { return ACTION_HEAD() + "onDeleteFriendGroupDone"; }
    static std::string ACTION_MOVE_FRIENDGROUP_DONE() { return ACTION_HEAD() + "onMoveFriendGroupDone"; }
    static std::string ACTION_FRIEND_INVITEUSER_DONE() { return ACTION_HEAD() + "onFriendInviteUserDone"; }
    // One name stands for both agreeing and rejecting. An observer cannot tell from the name which
    // of the two took place.
    static std::string ACTION_FRIEND_AGREEORREJECTINVITEUSER_DONE() { return ACTION_HEAD() + "onFriendAgreeOrRejectInviteUserDone"; }
    static std::string ACTION_NOTIFY_USERSTATUS_DONE() { return ACTION_HEAD() + "onNotifyUserStatusDone"; }
    static std::string ACTION_NOTIFY_FRIEND_ADDUSER_DONE() { return ACTION_HEAD() + "onNotifyFriendAddUserDone"; }
    static std::string ACTION_NOTIFY_PLATFORM_FRIEND_REMOVEUSER_DONE() { return ACTION_HEAD() + "onNotifyPlatformFriendRemoveUserDone"; }
    static std::string ACTION_NOTIFY_FRIEND_CREATEGROUP_DONE() { return ACTION_HEAD() + "onNotifyFriendCreateGroupDone"; }
    // This name and the next differ only by the word "Platform", as do the two agree-or-reject
    // notices that follow.
    static std::string ACTION_NOTIFY_FRIEND_INVITEUSER_DONE() { return ACTION_HEAD() + "onNotifyFriendInviteUserDone"; }
    static std::string ACTION_NOTIFY_PLATFORM_FRIEND_INVITEUSER_DONE() { return ACTION_HEAD() + "onNotifyPlatformFriendInviteUserDone"; }
    static std::string ACTION_NOTIFY_FRIEND_AGREEORREJECTINVITEUSER_DONE() { return ACTION_HEAD() + "onNotifyFriendAgreeOrRejectInviteUserDone"; }
    static std::string ACTION_NOTIFY_PLATFORM_FRIEND_AGREEORREJECTINVITEUSER_DONE() { return ACTION_HEAD() + "onNotifyPlatformFriendAgreeOrRejectInviteUserDone"; }
    static std::string ACTION_NOTIFY_FRIEND_REMOVEUSER_DONE() { return ACTION_HEAD() + "onNotifyFriendRemoveUserDone"; }
    static std::string ACTION_GET_USERINFO_DONE() { return ACTION_HEAD() + "onGetUserInfoDone"; }
    static std::string ACTION_SET_USERINFO_DONE() { return ACTION_HEAD() + "onSetUserInfoDone"; }
    // The OK of the function name does not appear in the text, which is "onMobileUploadBadgeDone".
    static std::string ACTION_MOBILEUPLOADBADGE_OK_DONE() { return ACTION_HEAD() + "onMobileUploadBadgeDone"; }
    static std::string ACTION_NOTIFY_UPDATEUSERINFO() { return ACTION_HEAD() + "onNotifyUpdateUserInfo"; }
    static std::string ACTION_NOTIFY_USEROUT_DONE() { return ACTION_HEAD() + "onNotifyUserOutDone"; }
    // The text contains "Update", which the function name leaves out, and has no "Done".
    static std::string ACTION_NOTIFY_PLATFORM_USERPWD() { return ACTION_HEAD() + "onNotifyPlatformUpdateUserPwd"; }
    static std::string ACTION_GETAPPLIST_DONE() { return ACTION_HEAD() + "onGetAPPListDone"; }
    // The three download functions end in DONE, but their texts stop at "Progress", "Ok" and
    // "Failed". "Ok" is in mixed case here, unlike in "loginOK".
    static std::string ACTION_NOTIFY_ATTACHDOWNLOAD_PROGRESS_DONE() { return ACTION_HEAD() + "onNotifyAttachDownloadProgress"; }
    static std::string ACTION_NOTIFY_ATTACHDOWNLOAD_OK_DONE() { return ACTION_HEAD() + "onNotifyAttachDownloadOk"; }
    static std::string ACTION_NOTIFY_ATTACHDOWNLOAD_FAILED_DONE() { return ACTION_HEAD() + "onNotifyAttachDownloadFailed"; }
    static std::string ACTION_NOTIFY_EXTENDSERVICE_DONE() { return ACTION_HEAD() + "onNotifyExtendServiceDone"; }
    // The request and return events exist in a plain form and in a notice form, whose text puts
    // "Notify" after "on".
    static std::string ACTION_AV_SENDREQUEST_DONE() { return ACTION_HEAD() + "onAVSendRequestDone"; }
    static std::string ACTION_AV_SENDRETURN_DONE() { return ACTION_HEAD() + "onAVSendReturnDone"; }
    static std::string ACTION_NTE_AV_SENDREQUEST_DONE() { return ACTION_HEAD() + "onNotifyAVSendRequestDone"; }
    static std::string ACTION_NTE_AV_SENDRETURN_DONE() { return ACTION_HEAD() + "onNotifyAVSendReturnDone"; }
    static std::string ACTION_NTE_AV_PLATFORM_RETURN_DONE() { return ACTION_HEAD() + "onNotifyAVPlatformReturnDone"; }
    // The text adds "Send", which the function name does not show.
    static std::string ACTION_AV_MEETING_DONE() { return ACTION_HEAD() + "onSendAVMeetingDone"; }
    static std::string ACTION_NTE_AV_MEETING_DONE() { return ACTION_HEAD() + "onNotiftyAVMeetingDone"; }
    static std::string ACTION_NTE_AV_BRADCAST_DONE() { return ACTION_HEAD() + "onNotiftyAVBroadCastDone"; }
    // "CMD" stays in capitals and is followed directly by "Done", so the text has two capital Ds
    // in a row. The two suffixes below do the same.
    static std::string ACTION_SENDAVCMD_DONE() { return ACTION_HEAD() + "onSendAVCMDDone"; }
    static std::string ACTION_NOTIFY_AVCMD_DONE() { return ACTION_HEAD() + "onNotifyAVCMDDone"; }
    static std::string ACTION_SENDCUSTOMCMD_DONE() { return ACTION_HEAD() + "onSendCustomCMDDone"; }
};
