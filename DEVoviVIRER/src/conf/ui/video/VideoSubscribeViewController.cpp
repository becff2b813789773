/*
 * Connects the panel's two switches and its video list to the shared user model and to a delegate.
 * While on screen it is the model's change observer, so each list change arrives in
 * confVideoInfoArrUpdate; the first fill and the remote switch read the model directly, and both
 * ways end in fillList. User choices go the other way: switch changes are stored in the model
 * before the delegate hears of them, and a picked row goes to the delegate alone. The subviews
 * exist only after viewDidLoad, which is why several methods test them for null.
 */
#include "DEVoviVIRER/src/conf/ui/video/VideoSubscribeViewController.h"

#include <algorithm>

#include "DEVoviVIRER/src/conf/ui/api/DEVoviVIRERBundle.h"
#include "DEVoviVIRER/src/conf/ui/vc/ActionView.h"
#include "DEVoviVIRER/src/conf/ui/video/IVideoSubscribeDelegate.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoUserModel.h"
#include "DEVoviVIRER/src/conf/ui/video/VSubListDefaultView.h"
#include "DEVoviVIRER/src/conf/ui/video/VideoSubscribeTableView.h"
#include "oskit/ui/UIBarButtonItem.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UINavigationBar.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UINavigationItem.h"
#include "oskit/ui/UIRevealViewController.h"

using namespace oskit::ui;

namespace {
constexpr double kVideoSubscribeMargin = 10;
constexpr double kVideoSubscribeRowHeight = 40;
constexpr double kVideoSubscribeListTop = 100;

// The side-panel container holding this panel, however deep.
UIRevealViewController* VideoSubscribeRevealOf(UIViewController& aController) {
  // Starts at the parent and climbs, so a navigation controller in between does not matter. The
  // result is null when the panel is shown outside such a container, and callers then skip the
  // panel movement.
  for (UIViewController* parent = aController.parentViewController(); parent; parent = parent->parentViewController()) {
    if (auto* reveal = dynamic_cast<UIRevealViewController*>(parent)) return reveal;
  }
  return nullptr;
}
}  // namespace

VideoSubscribeViewController::VideoSubscribeViewController() = default;

VideoSubscribeViewController::~VideoSubscribeViewController() {
  // The model holds a plain pointer to this observer, so it must be withdrawn here too in case the
  // panel is destroyed while still on screen.
  stopObservingModel();
  _delegate = nullptr;
  // Null if the view was never loaded.
  if (_videoSubscribeListView) _videoSubscribeListView->removeFromSuperview();
  if (_defautView) _defautView->removeFromSuperview();
}

void VideoSubscribeViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  view()->layer().contents = DEVoviVIRERBundleImage("bg_ro");
  setTitle(DEVoviVIRERBundleText("staff_list"));
  setUpNavigationBar();

  _localActionView = std::make_shared<ActionView>();
  _localActionView->label()->setText(DEVoviVIRERBundleText("subscirble_local"));
  // A starting value only; viewWillAppear sets both switches from the model.
  _localActionView->swtich()->setOn(true);
  _localActionView->swtich()->addTarget_action_forControlEvents(
      [this](UIControl& control) { localVideoTurnOnOff(static_cast<UISwitch&>(control)); }, UIControlEventValueChanged);
  _remoteActionView = std::make_shared<ActionView>();
  _remoteActionView->label()->setText(DEVoviVIRERBundleText("subscirble_remote"));
  _remoteActionView->swtich()->addTarget_action_forControlEvents(
      [this](UIControl& control) { remotelVideoTurnOnOff(static_cast<UISwitch&>(control)); }, UIControlEventValueChanged);

  _defautView = std::make_shared<VSubListDefaultView>();
  _videoSubscribeListView = VideoSubscribeTableView::initWithStyle();
  // The table reports to this controller, which closes the panel and passes the choice on to its
  // own delegate.
  _videoSubscribeListView->setSubTableDelegate(this);
  view()->addSubview(_remoteActionView);
  view()->addSubview(_localActionView);
  view()->addSubview(_defautView);
  view()->addSubview(_videoSubscribeListView);
}

void VideoSubscribeViewController::setUpNavigationBar() {
  auto backImage = DEVoviVIRERBundleImage("ic_back_arrow");
  // The button takes the picture's size, or zero if the picture is not found.
  auto back = std::make_shared<UIButton>(CGRect{{0, 0}, backImage ? backImage->size() : CGSize{}});
  back->setBackgroundImage_forState(backImage, UIControlStateNormal);
  back->addTarget_action_forControlEvents([this](UIControl&) { doneButtonPressed(); }, UIControlEventTouchUpInside);
  navigationItem()->setLeftBarButtonItem(std::make_shared<UIBarButtonItem>(back));
  auto* navigation = navigationController();
  // The back button is already in place by now; only the styling of the bar needs a navigation
  // controller.
  if (!navigation) return;
  const auto& bar = navigation->navigationBar();
  bar->setTitleTextAttributes(UIFont::fontWithName_size("Arial-BoldMT", 20), UIColor::whiteColor());
  bar->setBackgroundImage(DEVoviVIRERBundleImage("nav_bg_horizontal_more"));
  bar->setTranslucent(false);
}

void VideoSubscribeViewController::viewWillAppear(bool aAnimated) {
  UIViewController::viewWillAppear(aAnimated);
  auto* model = KVideoUserModel::shareInstance();
  // Registered before the list is filled below, so no change falls between the first fill and the
  // first notification.
  model->confVideoContext().setConfVideoInfoChangeObserverDelegate(this);
  const CGSize size = view()->bounds().size;
  // In a view of 300 by 320 the rows are 280 wide, the switches cover 10 to 50 and 51 to 91, and
  // the list starts at 100 with a height of 220.
  const double rowWidth = size.width - 2 * kVideoSubscribeMargin;
  _localActionView->setFrame({{kVideoSubscribeMargin, 10}, {rowWidth, kVideoSubscribeRowHeight}});
  _remoteActionView->setFrame({{kVideoSubscribeMargin, 51}, {rowWidth, kVideoSubscribeRowHeight}});
  const CGRect listFrame{{kVideoSubscribeMargin, kVideoSubscribeListTop}, {rowWidth, size.height - kVideoSubscribeListTop}};
  // Both get the same frame because fillList shows exactly one of them at a time.
  _defautView->setFrame(listFrame);
  _videoSubscribeListView->setFrame(listFrame);
  p_updateVideoSubList();
  _localActionView->swtich()->setOn(model->bLocalVideoShow());
  _remoteActionView->swtich()->setOn(model->bRemoteVideoReceive());
}

void VideoSubscribeViewController::viewWillDisappear(bool aAnimated) {
  UIViewController::viewWillDisappear(aAnimated);
  stopObservingModel();
}

// Can be called more than once, as happens when the panel disappears and is later destroyed.
void VideoSubscribeViewController::stopObservingModel() {
  // The video area may have released the model already; a new one is not made for this.
  auto* model = KVideoUserModel::currentInstance();
  if (!model) return;
  auto& context = model->confVideoContext();
  // Clears the slot only if it still holds this panel, so an observer that registered later is not
  // cut off.
  if (context.confVideoInfoChangeObserverDelegate() == this) context.setConfVideoInfoChangeObserverDelegate(nullptr);
}

// Redraws the rows from the items already held, for instance when a role has changed; it does not
// fetch the list again.
void VideoSubscribeViewController::reload() {
  if (_videoSubscribeListView) _videoSubscribeListView->reloadData();
}

void VideoSubscribeViewController::changeLocalActionView(bool aOn) {
  // Does nothing until viewDidLoad has made the row.
  if (_localActionView && _localActionView->swtich()) _localActionView->swtich()->setOn(aOn);
}

void VideoSubscribeViewController::doneButtonPressed() {
  if (auto* reveal = VideoSubscribeRevealOf(*this)) reveal->revealToggleAnimated(true);
}

void VideoSubscribeViewController::localVideoTurnOnOff(UISwitch& aSwitch) {
  KVideoUserModel::shareInstance()->setBLocalVideoShow(aSwitch.isOn());
  if (_delegate) _delegate->IVideoSubscribe_showLocalVideo(aSwitch.isOn());
}

void VideoSubscribeViewController::remotelVideoTurnOnOff(UISwitch& aSwitch) {
  const bool on = aSwitch.isOn();
  // With receiving off the list stays visible, but taps on its rows are ignored.
  _videoSubscribeListView->setBEnableSelect(on);
  KVideoUserModel::shareInstance()->setBRemoteVideoReceive(on);
  // The model keeps the new setting in any case. The delegate is told only if there is a current
  // video and it is still in the list, as there is otherwise no stream to start or stop.
  if (p_hasFindideoInfoItem() && _delegate) _delegate->IVideoSubscribe_receiveRemoteVideo(on);
  p_updateVideoSubList();
}

// The current item may have been closed since it was chosen, so it is looked up again by user and
// channel together.
bool VideoSubscribeViewController::p_hasFindideoInfoItem() const {
  const auto& context = KVideoUserModel::shareInstance()->confVideoContext();
  const auto& current = context.currentVideoItemInfo();
  return current && context.findVideoInfoItemWith_PrimaryID(current->uid(), current->channelID()) != nullptr;
}

void VideoSubscribeViewController::p_updateVideoSubList() {
  fillList(KVideoUserModel::shareInstance()->confVideoContext().arrVideoInfo());
}

void VideoSubscribeViewController::confVideoInfoArrUpdate(const std::vector<ConfVideosInfoItem::Ptr>& aVideos) {
  fillList(aVideos);
}

// The single place that changes what the list shows. It returns early before viewDidLoad, when
// there are no views to fill.
void VideoSubscribeViewController::fillList(const std::vector<ConfVideosInfoItem::Ptr>& aVideos) {
  if (!_videoSubscribeListView) return;
  // The table stores its own copy of the vector, so it does not depend on the caller's list
  // staying alive.
  _videoSubscribeListView->setVideoList(aVideos);
  _videoSubscribeListView->reloadData();
  const bool empty = aVideos.empty();
  _videoSubscribeListView->setHidden(empty);
  _defautView->setHidden(!empty);
  // With no open video the remote switch is disabled, but its on or off position is kept.
  _remoteActionView->swtich()->setEnabled(!empty);
}

void VideoSubscribeViewController::VideoSubTableViewDelegate_selectVideo(const ConfVideosInfoItem::Ptr& aItem) {
  // Asks for a fixed position instead of toggling as the back button does, so the result does not
  // depend on where the panel is now.
  if (auto* reveal = VideoSubscribeRevealOf(*this)) reveal->setFrontViewPosition_animated(FrontViewPosition::left, true);
  if (_delegate) _delegate->IVideoSubscribe_selectVideo(aItem);
}
