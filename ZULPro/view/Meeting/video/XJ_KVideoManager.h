#pragma once
// The video area of the app's meeting window: one pane per remote participant it shows, the
// split type from the number of other participants, a placeholder in a pane without video, full
// screen by double tap, and every remote video bound and played in its user's pane as it opens.
// It hears the video kit's and the conference's role callbacks and reports the own camera and the
// kit's tips to its screen. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ZAVudeRIV/src/conf/sdk/TBUIConfRoleDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoDelegate.h"
#include "ZULPro/view/Meeting/video/XJ_KVideoContainerView.h"
#include "ZULPro/view/Meeting/video/XJ_KVideoInfo.h"
#include "ZULPro/view/Meeting/video/XJ_KVideoManagerDelegate.h"
#include "ZULPro/view/Meeting/video/XJ_VSupportViewDelegate.h"
#include "oskit/foundation/NotificationCenter.h"

class TBUIVideoModuleKit;

class XJ_KVideoManager : public TBUIVideoDelegate, public XJ_VSupportViewDelegate, public TBUIConfRoleDelegate {
public:
    using Pane = XJ_KVideoContainerView::Pane;
    using VideoKitSource = XJ_KVideoContainerView::VideoKitSource;

    // The video calls go to the SDK's video kit, or to the one videoKit gives.
    explicit XJ_KVideoManager(oskit::ui::CGRect frame, VideoKitSource videoKit = {});
    static std::shared_ptr<XJ_KVideoManager> initWithFrame(oskit::ui::CGRect frame);
    ~XJ_KVideoManager() override;
    XJ_KVideoManager(const XJ_KVideoManager&) = delete;
    XJ_KVideoManager& operator=(const XJ_KVideoManager&) = delete;

    const std::shared_ptr<XJ_KVideoContainerView>& videoContainer() const { return videoContainer_; }
    // 1: 352 × 288, 2: 640 × 480, else no size; the own pane takes it as its picture's aspect.
    void setVideoResolution(uint64_t type);
    // Shows the own video in the own pane.
    void addLocalVideo();
    // Stops and unbinds every remote video when the meeting is left.
    void removeAllBindVideos();

    bool isCreator() const { return isCreator_; }
    void setIsCreator(bool on) { isCreator_ = on; }
    int64_t userCount() const { return userCount_; }
    void setUserCount(int64_t count) { userCount_ = count; }
    uint16_t selfUid() const { return selfUid_; }
    void setSelfUid(uint16_t uid) { selfUid_ = uid; }
    uint16_t hostUid() const { return hostUid_; }
    void setHostUid(uint16_t uid) { hostUid_ = uid; }
    uint16_t presenterUid() const { return presenterUid_; }
    void setPresenterUid(uint16_t uid) { presenterUid_ = uid; }
    const std::vector<XJ_KVideoInfo>& arrVideoInfos() const { return arrVideoInfos_; }
    std::shared_ptr<XJ_KVideoManagerDelegate> videoManagerdelegate() const { return videoManagerdelegate_.lock(); }
    void setVideoManagerdelegate(std::weak_ptr<XJ_KVideoManagerDelegate> delegate)
    {
        videoManagerdelegate_ = std::move(delegate);
    }

    // TBUIVideoDelegate
    void TBUIVideoDelegate_LocalCameraEnable_Channel(uint16_t uid, int64_t channel) override;
    void TBUIVideoDelegate_LocalCameraDisable_Channel(uint16_t uid, int64_t channel) override;
    void TBUIVideoDelegate_OnUserJoined_DisplayName(const std::shared_ptr<TBUserInfo>& user,
                                                    const std::string& name) override;
    void TBUIVideoDelegate_OnUserLeft_DisplayName(const std::shared_ptr<TBUserInfo>& user,
                                                  const std::string& name) override;
    void TBUIVideoDelegate_UserVideoOpen_Channel(const std::shared_ptr<TBUserInfo>& user, int64_t channel) override;
    void TBUIVideoDelegate_UserVideoClose_Channel(const std::shared_ptr<TBUserInfo>& user, int64_t channel) override;
    void TBUIVideoDelegate_ShowTip(int64_t code) override;

    // TBUIConfRoleDelegate: roles do not change this area.
    bool TbConfRole_OnRecvSelf(uint16_t) override { return true; }
    bool TbConfRole_OnRecvModifyPresenter_NewUid(uint16_t, uint16_t) override { return true; }
    bool TbConfRole_OnRecvModifyHost_NewHost(uint16_t, uint16_t) override { return true; }

    // XJ_VSupportViewDelegate: a double tap toggles full screen from split type 2 on.
    void VSupportViewDelegate_updateRect(XJ_VSupportView& pane) override;

protected:
    // For the call screen's area, which brings its own container.
    XJ_KVideoManager(std::shared_ptr<XJ_KVideoContainerView> container, VideoKitSource videoKit);

    TBUIVideoModuleKit* videoKit() const;
    virtual void tellLocalVideoMute(bool muted);
    virtual void tellShowTip(uint64_t kind);
    // A pane of this area's kind for a remote user.
    virtual Pane makePane() const;
    // The pane's video is there (placeholder off) or not (placeholder on).
    virtual void p_addOrRemoveDefault_withUid(bool videoPresent, uint16_t uid);
    virtual void attachPaneDelegate(XJ_VSupportView& pane);
    virtual void detachPaneDelegate(XJ_VSupportView& pane);

    void p_changeVideoSplit();
    void p_setMonitorOriention();
    void p_rePlayVideos();
    // Stops and unbinds a remote video; true when both were done.
    bool stopAndUnbind(uint16_t uid, int64_t channel);
    void sendSplitMode();
    void countUserLeft(uint16_t uid);
    // Binds and plays the user's video in the pane, which takes the channel.
    void showRemoteVideo(XJ_VSupportView& pane, uint16_t uid, int64_t channel);
    // Pane lookups by uid, as the container's.
    Pane findPane(uint16_t uid) const { return videoContainer_->findSupportView(uid); }

private:
    void observeOrientation();
    void orientationChanged();

    std::shared_ptr<XJ_KVideoContainerView> videoContainer_;
    VideoKitSource videoKit_;
    std::vector<XJ_KVideoInfo> arrVideoInfos_;
    int64_t preOrient_ = 0;
    uint64_t resolutionType_ = 1;
    bool splitChanged_ = false;
    uint64_t preSplitType_ = 0;
    bool isCreator_ = false;
    uint16_t selfUid_ = 0;
    uint16_t hostUid_ = 0;
    uint16_t presenterUid_ = 0;
    int64_t userCount_ = 0;
    std::weak_ptr<XJ_KVideoManagerDelegate> videoManagerdelegate_;
    oskit::NotificationCenter::ObserverId orientationObserver_{};
};
