#pragma once
// The one-to-one call screen, presented modally on both sides of a call. A call is a conference
// of two: the caller creates and joins a conference of its own and then rings the peer with a
// call request (607) that carries the conference's id and password; the callee answers (608) and
// joins the same conference. The messaging commands only ring, accept, refuse and end; sound and
// pictures go through the conference. Every end of a call writes one call record into the chat
// with the peer. While the screen is shown the root board's in-call flag is set, under which the
// conversation list answers further call requests as busy. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/sdk/TBUIAudioDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfSYNCDelegate.h"
#include "ZULPro/view/RealtimeVideo/IM_KVideoManagerDelegate.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIViewController.h"

class AudioRealtimeToolBar_iPhone;
class IM_KVideoManager;
class RealtimeToolBarCell;
class RealtimeToolBar_iPhone;
class TBUIConfModuleKit;
class XJAVCmd;
class XJUser;

class RealtimeVideoViewController : public oskit::ui::UIViewController,
                                    public TBUIConfDelegate,
                                    public TBUIConfSYNCDelegate,
                                    public TBUIAudioDelegate,
                                    public IM_KVideoManagerDelegate {
    OSKIT_CLASS(RealtimeVideoViewController, oskit::ui::UIViewController)

public:
    static constexpr int MODE_AUDIO = 0;
    static constexpr int MODE_VIDEO = 1;

    RealtimeVideoViewController(int mode, std::shared_ptr<XJUser> user, bool isCreate);
    ~RealtimeVideoViewController() override;
    static std::shared_ptr<RealtimeVideoViewController> initWithMode_andUser_isCreate(int mode,
                                                                                      std::shared_ptr<XJUser> user,
                                                                                      bool isCreate);

    void setAvCmd(std::shared_ptr<XJAVCmd> cmd) { avCmd_ = std::move(cmd); }
    const std::shared_ptr<XJAVCmd>& avCmd() const { return avCmd_; }
    int mode() const { return mode_; }
    void setMode(int mode) { mode_ = mode; }
    const std::shared_ptr<XJUser>& user() const { return chatUser_; }
    const std::shared_ptr<XJUser>& chatUser() const { return chatUser_; }
    bool isCreate() const { return isCreate_; }
    bool prefersStatusBarHidden() const override { return true; }

    const std::shared_ptr<oskit::ui::UILabel>& statusTitleLabel() const { return statusTitleLabel_; }
    const std::shared_ptr<oskit::ui::UIImageView>& avatarImageView() const { return avatarImageView_; }
    const std::shared_ptr<oskit::ui::UILabel>& nameLabel() const { return nameLabel_; }
    const std::shared_ptr<RealtimeToolBar_iPhone>& toolBar() const { return toolBar_; }
    const std::shared_ptr<AudioRealtimeToolBar_iPhone>& audioToolBar() const { return audioToolBar_; }
    const std::shared_ptr<IM_KVideoManager>& videoManager() const { return videoManager_; }
    bool bJoinConf() const { return bJoinConf_; }
    bool bOtherJoinConf() const { return bOtherJoinConf_; }
    const std::string& meetBody() const { return meetBody_; }
    const std::string& jsonCMD() const { return jsonCMD_; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // Received call commands (607) and answers (608).
    void onRecivedAVRequestCmd(const std::shared_ptr<XJAVCmd>& cmd);
    void onRecivedAVReturnCmd(const std::shared_ptr<XJAVCmd>& cmd);

    // TBUIConfDelegate
    bool TbConfNotification_OnMeetingCreatedErrorCode_WithErrorMsg_WithJoinCmd(int64_t code, const std::string& msg,
                                                                                const std::string& joinCmd) override;
    bool TbConfNotification_OnMeetingJoinedErrorCode_WithErrorMsg_WithReJoin(int64_t code, const std::string& msg,
                                                                              bool reJoin) override;
    bool TbConfNotification_OnMeetingLeftErrorCode_WithErrorMsg_WithReJoin(int64_t code, const std::string& msg,
                                                                            bool reJoin) override;

    // IM_KVideoManagerDelegate
    void KVideoManager_LocalVideoMute(bool muted) override;
    void KVideoManager_ShowTip(uint64_t kind) override;
    void VideoManager_UserJoined(uint16_t uid) override;
    void VideoManager_UserLeft(uint16_t uid) override;

    // The talk seconds of the toolbar in use.
    uint64_t getTalkTime() const;

private:
    enum class Record { outgoing, incoming };
    // The conference and audio kits' delegates, as this screen found them.
    struct KitDelegates {
        TBUIConfDelegate* conf = nullptr;
        TBUIConfSYNCDelegate* sync = nullptr;
        TBUIAudioDelegate* audio = nullptr;
    };

    void createView();
    void createAvatar(double width);
    void createMeeting();
    void registNotification();
    void handleToolBarSignals();
    void acceptTalk();
    void refuseTalk();
    void endByUser();
    void cancelMeeting(bool byUser);
    void leaveMeeting();
    // Makes this screen the kits' delegate, keeping the delegates it replaces.
    void takeKitDelegates(TBUIConfModuleKit& kit);
    // Hands the kits' delegates that are still this screen over to the given ones.
    void releaseKitDelegates(const KitDelegates& next);
    void leaveMeetingAfterCallback();
    void p_leaveKits();
    // Takes this screen and its video area off every kit they listen to.
    void detachFromKits();
    void p_cleanVideoManage();
    void userLeftMeeting();
    void buildVideoArea();
    void goBack();
    void goBackAfter(double seconds);
    void startRing();
    void stopRing();

    void toggleCamera(oskit::ui::UIButton& button);
    void toggleMicrophone(oskit::ui::UIButton& button);
    void switchCamera();
    void toggleSpeaker(oskit::ui::UIButton& button);

    // A refusal of createConf / joinConf: its tip, or the permission alert for 4.
    void showRefusal(int64_t result);
    void showPermissionAlert();
    void leaveAfterRefusal();
    void showFailureTip(const std::string& key);
    // A call cancelled while it rang here: the tip, then the screen goes.
    void endAsCancelled();
    void showLoadingTip(const std::string& key);
    void dismissTips();
    // Writes the call's record once: a call has one record on each side.
    void writeRecord(const std::string& content, Record direction);
    void writeRecordFor(const std::string& content, const std::shared_ptr<XJUser>& user,
                        const std::optional<std::string>& guid, int64_t mode, Record direction);
    std::string talkTimeText() const;
    std::string kitModuleCommand() const;
    std::string calleeJoinCommand(const std::string& meetingId, const std::string& password) const;
    // The command concerns this call: its guid is the call's and its sender is the peer.
    bool isOfThisCall(const XJAVCmd& cmd) const;
    RealtimeToolBarCell* activeToolBar() const;

    int mode_;
    std::shared_ptr<XJUser> chatUser_;
    bool isCreate_;
    std::shared_ptr<XJAVCmd> avCmd_;

    std::string jsonCMD_;
    std::string meetBody_;
    bool bJoinConf_ = false;
    bool bOtherJoinConf_ = false;
    std::shared_ptr<IM_KVideoManager> videoManager_;
    // Whose the kits were before this screen took them: a meeting under way gets them back when
    // the kit refuses the call.
    KitDelegates foundKitDelegates_;
    double initTimeInterval_ = 0;
    bool kitsLeavePending_ = false;
    bool recordWritten_ = false;
    bool closing_ = false;
    bool ringing_ = false;

    std::shared_ptr<oskit::ui::UILabel> statusTitleLabel_;
    std::shared_ptr<oskit::ui::UIImageView> avatarImageView_;
    std::shared_ptr<oskit::ui::UILabel> nameLabel_;
    std::shared_ptr<RealtimeToolBar_iPhone> toolBar_;
    std::shared_ptr<AudioRealtimeToolBar_iPhone> audioToolBar_;
    std::vector<oskit::DelayedCall> pending_;
};
