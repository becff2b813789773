#pragma once
// The conference screen's video area: the own camera picture and at most one remote video.
// Takes the video kit's events and the role events, keeps the shared video list model, decides
// which remote video to watch (the presenter's primary video by itself, else the user's pick),
// binds and plays it through the video kit, and turns the number of panes showing video into
// the container's split type. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/api/sharepic/SharePicDelegate.h"
#include "DEVoviVIRER/src/conf/ui/video/ConfVideosInfoItem.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoContainerView.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoInfo.h"
#include "DEVoviVIRER/src/conf/ui/video/VSupportViewDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfRoleDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoDelegate.h"
#include "oskit/foundation/NotificationCenter.h"

class KVideoManagerDelegate;
class KVideoUserModel;
class TBUIVideoModuleKit;

class KVideoManager : public TBUIVideoDelegate,
                      public VSupportViewDelegate,
                      public SharePicDelegate,
                      public TBUIConfRoleDelegate {
 public:
  // Resolution types.
  static constexpr uint64_t kResolutionCIF = 1, kResolutionVGA = 2;

  // Video kit calls go to the SDK's video kit; a test may hand in its own.
  explicit KVideoManager(oskit::ui::CGRect aFrame, TBUIVideoModuleKit* aVideoKit = nullptr);
  ~KVideoManager() override;
  KVideoManager(const KVideoManager&) = delete;
  KVideoManager& operator=(const KVideoManager&) = delete;

  const std::shared_ptr<KVideoContainerView>& videoContainer() const { return _videoContainer; }
  void showLocalVideo(bool aShow);
  bool subscribeVideo(const ConfVideosInfoItem::Ptr& aItem);
  bool unsubscribeVideo_ClearPreVideo(const ConfVideosInfoItem::Ptr& aItem, bool aClear);
  void setVideoResolution(uint64_t aResolutionType);
  void setHasShareData(bool aHasShareData);
  void updateVideoSplit();
  bool hiddeFullScreenVideo(uint16_t aUid);
  bool isVideoFullScreen() const;
  void reSetVideoFullScreenState();

  // TBUIConfRoleDelegate
  bool TbConfRole_OnRecvSelf(uint16_t aUid) override;
  bool TbConfRole_OnRecvModifyPresenter_NewUid(uint16_t aOldUid, uint16_t aNewUid) override;
  bool TbConfRole_OnRecvModifyHost_NewHost(uint16_t aOldUid, uint16_t aNewUid) override;

  // TBUIVideoDelegate
  void TBUIVideoDelegate_UserVideoOpen_Channel(const std::shared_ptr<TBUserInfo>& aUser, int64_t aChannel) override;
  void TBUIVideoDelegate_UserVideoClose_Channel(const std::shared_ptr<TBUserInfo>& aUser, int64_t aChannel) override;
  void TBUIVideoDelegate_UserVideoNameChanged_ChannelID(const std::shared_ptr<TBUserInfo>& aUser,
                                                        int64_t aChannel) override;
  void TBUIVideoDelegate_ShowTip(int64_t aCode) override;
  void TBUIVideoDelegate_LocalCameraEnable_Channel(uint16_t aOwnUid, int64_t aChannel) override;
  void TBUIVideoDelegate_LocalCameraDisable_Channel(uint16_t aOwnUid, int64_t aChannel) override;

  // VSupportViewDelegate
  void VSupportViewDelegate_updateRect(VSupportView& aPane) override;
  // SharePicDelegate
  void SharePicDelegate_ShowCamera(bool aShow) override;

  int64_t userCount() const { return _userCount; }
  void setUserCount(int64_t aCount) { _userCount = aCount; }
  KVideoManagerDelegate* videoManagerdelegate() const { return _videoManagerdelegate; }
  void setVideoManagerdelegate(KVideoManagerDelegate* aDelegate) { _videoManagerdelegate = aDelegate; }
  int64_t layoutVideoCount() const { return _layoutVideoCount; }
  const std::vector<KVideoInfo>& arrVideoInfos() const { return _arrVideoInfos; }

 private:
  // Looked up on each use: the model is the process's, and its owner may have released it.
  static KVideoUserModel& model();
  TBUIVideoModuleKit* videoKit() const;
  // The call's answer, or non-zero when there is no video kit.
  uint64_t callKit(const std::function<uint64_t(TBUIVideoModuleKit&)>& aCall) const;
  bool stopAndUnbind(uint16_t aUid, int64_t aChannel);
  void increaseVideoCount();
  void decreaseVideoCount();
  void recomputeSplitType();
  void requestLayout();
  void sendSplitMode();
  void resumeVideos();
  // Ends the full screen of that user's pane, if it has it, and resumes the paused videos.
  void endFullScreenOf(uint16_t aUid);
  // Frees the remote pane when it shows that user.
  void detachRemotePane(uint16_t aUid);
  void statusBarOrientationChanged();

  std::shared_ptr<KVideoContainerView> _videoContainer;
  int64_t _layoutVideoCount = 0;
  std::vector<KVideoInfo> _arrVideoInfos;
  int64_t _preOrient = 0;
  uint64_t _resolutionType = kResolutionCIF;
  int64_t _userCount = 0;
  KVideoManagerDelegate* _videoManagerdelegate = nullptr;
  TBUIVideoModuleKit* _videoKit;
  oskit::NotificationCenter::ObserverId _orientationObserver{};
};
