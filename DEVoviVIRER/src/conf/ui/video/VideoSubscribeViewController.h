#pragma once
// The conference screen's left side panel: switches for the own video and for receiving remote
// video, and the list of open remote videos to pick one to watch (a placeholder when none is
// open). Mirrors the video list model while on screen; reports choices to its delegate.
#include <memory>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/video/TBVideoInfoChangeObserverDelegate.h"
#include "DEVoviVIRER/src/conf/ui/video/VideoSubTableViewDelegate.h"
#include "oskit/ui/UISwitch.h"
#include "oskit/ui/UIViewController.h"

class ActionView;
class IVideoSubscribeDelegate;
class VSubListDefaultView;
class VideoSubscribeTableView;
struct TBUserInfo;

class VideoSubscribeViewController : public oskit::ui::UIViewController,
                                     public VideoSubTableViewDelegate,
                                     public TBVideoInfoChangeObserverDelegate {
  OSKIT_CLASS(VideoSubscribeViewController, UIViewController)

 public:
  VideoSubscribeViewController();
  ~VideoSubscribeViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool aAnimated) override;
  void viewWillDisappear(bool aAnimated) override;
  bool shouldAutorotate() const override { return false; }
  unsigned long supportedInterfaceOrientations() const override {
    return oskit::ui::UIInterfaceOrientationMaskLandscapeRight;
  }
  oskit::ui::UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return oskit::ui::UIInterfaceOrientation::landscapeRight;
  }
  bool prefersStatusBarHidden() const override { return true; }
  oskit::ui::UIStatusBarStyle preferredStatusBarStyle() const override {
    return oskit::ui::UIStatusBarStyle::lightContent;
  }

  // The conference screen calls it after every roster join, update and leave.
  void reload();
  void changeLocalActionView(bool aOn);
  void doneButtonPressed();
  void localVideoTurnOnOff(oskit::ui::UISwitch& aSwitch);
  void remotelVideoTurnOnOff(oskit::ui::UISwitch& aSwitch);

  // TBVideoInfoChangeObserverDelegate
  void confVideoInfoArrUpdate(const std::vector<ConfVideosInfoItem::Ptr>& aVideos) override;
  // VideoSubTableViewDelegate
  void VideoSubTableViewDelegate_selectVideo(const ConfVideosInfoItem::Ptr& aItem) override;

  IVideoSubscribeDelegate* delegate() const { return _delegate; }
  void setDelegate(IVideoSubscribeDelegate* aDelegate) { _delegate = aDelegate; }
  const std::shared_ptr<ActionView>& localActionView() const { return _localActionView; }
  const std::shared_ptr<ActionView>& remoteActionView() const { return _remoteActionView; }
  const std::shared_ptr<VSubListDefaultView>& defautView() const { return _defautView; }
  const std::shared_ptr<VideoSubscribeTableView>& videoSubscribeListView() const { return _videoSubscribeListView; }

 private:
  void p_updateVideoSubList();
  void fillList(const std::vector<ConfVideosInfoItem::Ptr>& aVideos);
  bool p_hasFindideoInfoItem() const;
  void setUpNavigationBar();
  void stopObservingModel();

  std::shared_ptr<ActionView> _localActionView;
  std::shared_ptr<ActionView> _remoteActionView;
  std::shared_ptr<VSubListDefaultView> _defautView;
  std::shared_ptr<VideoSubscribeTableView> _videoSubscribeListView;
  std::vector<std::shared_ptr<TBUserInfo>> _confUsersArr;
  IVideoSubscribeDelegate* _delegate = nullptr;
};
