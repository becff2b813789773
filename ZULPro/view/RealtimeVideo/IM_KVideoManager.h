#pragma once
// The video area of the one-to-one call screen: the meeting window's area, with a pane made for
// every peer who joins (hidden until the peer's video opens), the own video bound as soon as the
// camera comes on, and the peer's arrival and departure told to the screen. While the peer's video
// is open it fills the area with the own video as the thumbnail; when it closes the own video
// fills the area. Main thread only.
#include <memory>

#include "ZULPro/view/Meeting/video/XJ_KVideoManager.h"
#include "ZULPro/view/RealtimeVideo/IM_KVideoManagerDelegate.h"
#include "ZULPro/view/RealtimeVideo/IM_VSupportViewDelegate.h"

class IM_KVideoManager : public XJ_KVideoManager, public IM_VSupportViewDelegate {
public:
    explicit IM_KVideoManager(oskit::ui::CGRect frame, VideoKitSource videoKit = {});
    static std::shared_ptr<IM_KVideoManager> initWithFrame(oskit::ui::CGRect frame);
    ~IM_KVideoManager() override;

    // Not owned: the call screen clears it before it goes.
    IM_KVideoManagerDelegate* imVideoManagerdelegate() const { return delegate_; }
    void setVideoManagerdelegate(IM_KVideoManagerDelegate* delegate) { delegate_ = delegate; }

    void TBUIVideoDelegate_LocalCameraEnable_Channel(uint16_t uid, int64_t channel) override;
    void TBUIVideoDelegate_OnUserJoined_DisplayName(const std::shared_ptr<TBUserInfo>& user,
                                                    const std::string& name) override;
    void TBUIVideoDelegate_OnUserLeft_DisplayName(const std::shared_ptr<TBUserInfo>& user,
                                                  const std::string& name) override;
    void TBUIVideoDelegate_UserVideoOpen_Channel(const std::shared_ptr<TBUserInfo>& user, int64_t channel) override;
    void TBUIVideoDelegate_UserVideoClose_Channel(const std::shared_ptr<TBUserInfo>& user, int64_t channel) override;

    void IM_VSupportViewDelegate_updateRect(IM_VSupportView& pane) override;

protected:
    void tellLocalVideoMute(bool muted) override;
    void tellShowTip(uint64_t kind) override;
    Pane makePane() const override;
    void p_addOrRemoveDefault_withUid(bool videoPresent, uint16_t uid) override;
    void attachPaneDelegate(XJ_VSupportView& pane) override;
    void detachPaneDelegate(XJ_VSupportView& pane) override;

private:
    IM_KVideoManagerDelegate* delegate_ = nullptr;
};
