/*
 * Shows the conference's alerts, waiting views and short tips, and passes the user's answers to
 * one delegate. Alert controllers go through presentWhenSettled, which waits for running
 * transitions; the alerts for a lost or ended meeting first clear competing prompts away. The
 * exit, network and roll-call prompts each sit in a member whose being set stops a second one, so
 * a path that closes a prompt has to reset its member. The toast and the network tip share
 * hasShowingNetTip_, so either one holds the other back. Button handlers hold this object weakly,
 * since an alert may outlive it.
 */
#include "DEVoviVIRER/src/conf/ui/vc/alert/ConfAlertMoudle.h"

#include "DEVoviVIRER/src/conf/ui/vc/DEVoviVIRERBundle.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBLandscapeNavigationController.h"
#include "DEVoviVIRER/src/conf/ui/vc/alert/ConfAlertMoudleDelegate.h"
#include "DEVoviVIRER/src/conf/ui/vc/alert/ConfLeaveReasonTexts.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UITransitionScheduler.h"

using namespace oskit::ui;

namespace conf_alert {

const UIColor kAlertTint = UIColor::colorWithRed_green_blue_alpha(0, 0.667, 1.0, 1);
// Names the toast's delayed hide. showTipWithParentView_Msg schedules under this name and
// destroyToastView cancels by it, so both have to use the same one.
constexpr const char* kDismissTipCall = "dismisseTip";

std::string kitText(const std::string& key) { return DEVoviVIRERBundleText(key); }

std::shared_ptr<UIAlertController> makeAlert(const std::string& message) {
  return UIAlertController::alertControllerWithTitle_message_preferredStyle("", message,
                                                                           UIAlertControllerStyle::alert);
}

// Presentations go to the outermost container of the controller.
UIViewController* presentationRoot(UIViewController* controller) {
  while (controller && controller->parentViewController()) controller = controller->parentViewController();
  // A null controller skips the loop and comes back as null, which both callers test for.
  return controller;
}

}  // namespace conf_alert

// Hears the roll-call prompt's one button.
class ConfAlertMoudle::CallRollListener : public UIAlertViewDelegate {
 public:
  explicit CallRollListener(std::weak_ptr<ConfAlertMoudle> owner) : owner_(std::move(owner)) {}
  void alertView_clickedButtonAtIndex(UIAlertView&, long) override {
    auto owner = owner_.lock();
    if (!owner) return;
    // Cleared before the delegate is told, so a sink that starts another roll call gets a fresh
    // prompt instead of changing the text of the one just answered.
    owner->callRollAlert_.reset();
    if (auto* delegate = owner->confAlertMoudleDelegate_) delegate->ConfAlertMoudleSink_CallRoll();
  }

 private:
  std::weak_ptr<ConfAlertMoudle> owner_;
};

ConfAlertMoudle::~ConfAlertMoudle() {
  destroyToastView();
  dismissCallRollAlertView();
  destroyNetTipLabel();
}

std::string ConfAlertMoudle::leaveTextForReason(int64_t reason) {
  ConfLeaveReasonText text = ConfLeaveReasonTextFor(reason);
  // The table gives either a key to look up in the kit's texts or a finished sentence; isKitKey
  // tells which, and a finished sentence is used as it stands.
  return text.isKitKey ? conf_alert::kitText(text.text) : text.text;
}

// Closes what the outermost container presents only if it is a TBLandscapeNavigationController,
// compared by class name. An alert or any other screen stays up, and a subclass registered under
// its own name would not match.
void ConfAlertMoudle::dismissNavigationController(const ViewControllerPtr& parent) {
  UIViewController* root = conf_alert::presentationRoot(parent.get());
  if (!root) return;
  const auto& presented = root->presentedViewController();
  if (presented && std::string(presented->className()) == TBLandscapeNavigationController::staticClassName())
    root->dismissViewControllerAnimated_completion(true);
}

void ConfAlertMoudle::presentTinted(const ViewControllerPtr& parent, const std::shared_ptr<UIAlertController>& alert) {
  // The empty last argument marks an alert that may be lost: with no window it is dropped
  // silently, and it does not push aside something already on show.
  presentWhenSettled(parent, alert, true, {});
}

// Clears the side panel and the three other prompts first, so that the question about the
// connection stands alone. The reason does not affect the text.
void ConfAlertMoudle::showReconnectAlertView_WithReason(const ViewControllerPtr& parent, int64_t /*reason*/) {
  if (!parent) return;
  dismissNavigationController(parent);
  dismissExitConfAlertView();
  dismissCallRollAlertView();
  ghwDismissNetWorkCheckAlertView();

  auto alert = conf_alert::makeAlert(conf_alert::kitText("连接故障！"));
  std::weak_ptr<ConfAlertMoudle> weak = weak_from_this();
  alert->addAction(UIAlertAction::actionWithTitle_style_handler(
      conf_alert::kitText("取消"), UIAlertActionStyle::cancel, [weak](UIAlertAction&) {
        auto self = weak.lock();
        if (!self) return;
        // The leave request goes out before the screen is told to close. The locked self keeps
        // this object alive through both calls, even if the first one releases its owner.
        if (self->confAlertMoudleDelegate_) self->confAlertMoudleDelegate_->ConfAlertMoudleSink_LeaveConf();
        self->p_dismissModalViewControllerWithReason(kReasonCancelReconnect);
      }));
  alert->addAction(UIAlertAction::actionWithTitle_style_handler(
      conf_alert::kitText("重连"), UIAlertActionStyle::defaultStyle, [weak](UIAlertAction&) {
        auto self = weak.lock();
        // Only asks for the rejoin; the screen stays open, as no dismiss call is made on this
        // path.
        if (self && self->confAlertMoudleDelegate_) self->confAlertMoudleDelegate_->ConfAlertMoudleSink_RejoinConf();
      }));
  presentTinted(parent, alert);
}

void ConfAlertMoudle::showLeaveConf_WithReason(const ViewControllerPtr& parent, int64_t reason) {
  std::string text = leaveTextForReason(reason);
  // Posted at once, before the alert is even scheduled, whereas "joinconffaild" below waits until
  // the user confirms or the alert turns out to have no screen.
  oskit::NotificationCenter::defaultCenter().post("pleasedismissshare");
  std::weak_ptr<ConfAlertMoudle> weak = weak_from_this();
  p_showAlertConfViewWithParent_WithMsg_withReason_handler(parent, text, reason, [weak, reason] {
    // Only the dismiss call depends on this object being alive. The notification after it stands
    // outside the test and goes out either way, so its observers hear of the end even when the
    // helper has gone.
    if (auto self = weak.lock()) self->p_dismissModalViewControllerWithReason(reason);
    oskit::NotificationCenter::defaultCenter().post("joinconffaild");
  });
}

// The handler has two ways to run: the alert's only button, or presentWhenSettled when there is no
// window to show the alert in. It must therefore not assume that the user saw anything.
void ConfAlertMoudle::p_showAlertConfViewWithParent_WithMsg_withReason_handler(const ViewControllerPtr& parent,
                                                                                const std::string& message,
                                                                                int64_t /*reason*/,
                                                                                std::function<void()> handler) {
  if (parent) dismissNavigationController(parent);
  dismissExitConfAlertView();
  ghwDismissNetWorkCheckAlertView();

  auto alert = conf_alert::makeAlert(message);
  alert->addAction(UIAlertAction::actionWithTitle_style_handler(conf_alert::kitText("common_sure"),
                                                                UIAlertActionStyle::cancel,
                                                                [handler](UIAlertAction&) { handler(); }));
  // Held weakly so that the wait does not keep a closed screen alive; the alert and the handler
  // are copied into the block and survive until it runs.
  std::weak_ptr<UIViewController> weakParent = parent;
  // The delay gives the dismissals started above time to get going. One that is still running
  // afterwards is caught by the check in presentWhenSettled.
  oskit::MainQueue::asyncAfter(kOneButtonAlertDelayMillis, [weakParent, alert, handler] {
    presentWhenSettled(weakParent, alert, false, handler);
  });
}

// A side panel still closing would refuse the alert, so it waits for the panel to go. An alert
// that ends the meeting must reach the user: anything else on show gives way to it, and without
// a screen to show it on the screen is closed at once (closeWithoutScreen).
void ConfAlertMoudle::presentWhenSettled(const std::weak_ptr<UIViewController>& weakParent,
                                         const std::shared_ptr<UIAlertController>& alert, bool tinted,
                                         const std::function<void()>& closeWithoutScreen) {
  // Parent and root are looked up afresh on every try, because the screen may have closed or moved
  // to another container during the wait.
  auto parent = weakParent.lock();
  UIViewController* root = conf_alert::presentationRoot(parent.get());
  // Without a window the handler stands in for the button tap, so a meeting that has ended still
  // closes its screen.
  if (!root || !root->isViewLoaded() || !root->view()->window()) {
    if (closeWithoutScreen) closeWithoutScreen();
    return;
  }
  if (const auto& presented = root->presentedViewController()) {
    if (presented->isBeingDismissed() || presented->isBeingPresented()) {
      // The duration is in seconds and the queue takes milliseconds: 0.25 would become 250, and
      // the cast drops any fraction. There is no limit on tries; they stop once the transition
      // ends or the window is gone.
      oskit::MainQueue::asyncAfter(static_cast<int64_t>(UITransitionScheduler::kTransitionDuration * 1000),
                                   [weakParent, alert, tinted, closeWithoutScreen] {
                                     presentWhenSettled(weakParent, alert, tinted, closeWithoutScreen);
                                   });
      return;
    }
    // Reached only when nothing is in transition. The dismissal is not animated, so it does not
    // start a new transition that would hold up the alert presented next.
    if (closeWithoutScreen) root->dismissViewControllerAnimated_completion(false);
  }
  std::weak_ptr<UIAlertController> weakAlert = alert;
  // parent cannot be null here, since a null one would have given a null root and returned above.
  // The completion holds the alert weakly, so an alert that stores it does not keep itself alive.
  parent->presentViewController_animated_completion(alert, true, [weakAlert, tinted] {
    if (auto shown = weakAlert.lock(); shown && tinted) shown->view()->setTintColor(conf_alert::kAlertTint);
  });
}

void ConfAlertMoudle::showExitConfAlertView_WithHost(const ViewControllerPtr& parent, bool isHost) {
  // The one on show keeps answering; a second request adds nothing.
  if (alertExitConf_ || !parent) return;
  std::weak_ptr<ConfAlertMoudle> weak = weak_from_this();
  // Makes one handler per button from a pointer to the sink method. A null sink is the cancel
  // button: it clears the member and tells the delegate nothing.
  auto answer = [weak](void (ConfAlertMoudleDelegate::*sink)()) {
    return [weak, sink](UIAlertAction&) {
      auto self = weak.lock();
      if (!self) return;
      // Reset before the sink is called, so the sink finds no exit alert on record and may ask for
      // a new one.
      self->alertExitConf_.reset();
      if (sink && self->confAlertMoudleDelegate_) (self->confAlertMoudleDelegate_->*sink)();
    };
  };
  if (isHost) {
    alertExitConf_ = conf_alert::makeAlert(conf_alert::kitText("menu_close_and_exit_conf"));
    alertExitConf_->addAction(UIAlertAction::actionWithTitle_style_handler(
        conf_alert::kitText("menu_close_confH"), UIAlertActionStyle::defaultStyle,
        answer(&ConfAlertMoudleDelegate::ConfAlertMoudleSink_CloseConf)));
    alertExitConf_->addAction(UIAlertAction::actionWithTitle_style_handler(
        conf_alert::kitText("menu_logout_confH"), UIAlertActionStyle::defaultStyle,
        answer(&ConfAlertMoudleDelegate::ConfAlertMoudleSink_ExitConf)));
    alertExitConf_->addAction(UIAlertAction::actionWithTitle_style_handler(
        conf_alert::kitText("common_cancel"), UIAlertActionStyle::cancel, answer(nullptr)));
  } else {
    alertExitConf_ = conf_alert::makeAlert(conf_alert::kitText("msg_exit"));
    alertExitConf_->addAction(UIAlertAction::actionWithTitle_style_handler(
        conf_alert::kitText("common_cancel"), UIAlertActionStyle::cancel, answer(nullptr)));
    alertExitConf_->addAction(UIAlertAction::actionWithTitle_style_handler(
        conf_alert::kitText("common_sure"), UIAlertActionStyle::defaultStyle,
        answer(&ConfAlertMoudleDelegate::ConfAlertMoudleSink_ExitConf)));
  }
  presentTinted(parent, alertExitConf_);
}

void ConfAlertMoudle::dismissExitConfAlertView() {
  // Moving the pointer out empties the member before the dismissal starts, so a call that comes
  // back in here meanwhile finds nothing left to close.
  if (auto alert = std::move(alertExitConf_)) alert->dismissViewControllerAnimated_completion(false);
  alertExitConf_.reset();
}

void ConfAlertMoudle::ghwShowNetWorkCheck(const ViewControllerPtr& parent) {
  if (alertNetWork_ || !parent) return;
  std::weak_ptr<ConfAlertMoudle> weak = weak_from_this();
  alertNetWork_ = conf_alert::makeAlert("您现在使用的是运营商网络,继续使用视频可能产生超额流量费用");
  alertNetWork_->addAction(UIAlertAction::actionWithTitle_style_handler(
      conf_alert::kitText("继续使用"), UIAlertActionStyle::defaultStyle, [weak](UIAlertAction&) {
        // Clearing the member is all that going on does. The answer is not remembered, so the next
        // ghwShowNetWorkCheck asks again.
        if (auto self = weak.lock()) self->alertNetWork_.reset();
      }));
  alertNetWork_->addAction(UIAlertAction::actionWithTitle_style_handler(
      conf_alert::kitText("取消"), UIAlertActionStyle::cancel, [weak](UIAlertAction&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->confAlertMoudleDelegate_) self->confAlertMoudleDelegate_->ConfAlertMoudleSink_LeaveConf();
        self->p_dismissModalViewControllerWithReason(kReasonMobileNetwork);
        // Cleared after the delegate calls here, so a new network check requested while they run
        // is ignored as long as this alert is still recorded.
        self->alertNetWork_.reset();
      }));
  presentTinted(parent, alertNetWork_);
}

void ConfAlertMoudle::ghwDismissNetWorkCheckAlertView() {
  if (auto alert = std::move(alertNetWork_)) alert->dismissViewControllerAnimated_completion(false);
  alertNetWork_.reset();
}

void ConfAlertMoudle::showCallRollAlertView_WithDuration(const ViewControllerPtr& parent, int seconds) {
  if (parent) dismissNavigationController(parent);
  // These dismissals run on each tick of the countdown, not just the first, so an exit or network
  // alert opened during a roll call is closed at the next tick.
  dismissExitConfAlertView();
  ghwDismissNetWorkCheckAlertView();
  // Only the first call builds the prompt. Calls with 10, 9 and 8 give one prompt whose text
  // changes from "10" to "9" to "8".
  if (!callRollAlert_) {
    callRollListener_ = std::make_shared<CallRollListener>(weak_from_this());
    callRollAlert_ = std::make_shared<UIAlertView>(conf_alert::kitText("conference_roll_call"), std::to_string(seconds),
                                                   callRollListener_, std::nullopt,
                                                   std::vector<std::string>{conf_alert::kitText("conference_call_the_roll")});
    callRollAlert_->show();
  }
  // Called again each second: the prompt counts down.
  callRollAlert_->setMessage(std::to_string(seconds));
}

void ConfAlertMoudle::dismissCallRollAlertView() {
  if (auto alert = std::move(callRollAlert_)) alert->dismissWithClickedButtonIndex_animated(0, false);
  callRollAlert_.reset();
}

void ConfAlertMoudle::showNetTipLabelWithParent_withFrame_withMsg(const std::shared_ptr<UIView>& parent, CGRect frame,
                                                                  const std::string& message) {
  // A request made while a tip or toast is up is dropped, not queued, and its message is lost.
  if (hasShowingNetTip_ || !parent) return;
  if (!netTipLabel_) {
    netTipLabel_ = std::make_shared<UILabel>();
    netTipLabel_->setBackgroundColor(UIColor::colorWithWhite_alpha(0, 0.4));
    netTipLabel_->layer().cornerRadius = 10;
    netTipLabel_->setFont(UIFont::systemFontOfSize(20));
    netTipLabel_->setTextAlignment(NSTextAlignment::center);
    netTipLabel_->setTextColor(UIColor::whiteColor());
    netTipLabel_->setAlpha(1);
  }
  // The styling above is done once per label, while frame and text are set on each showing, so one
  // label serves different parents and messages.
  netTipLabel_->setFrame(frame);
  netTipLabel_->setText(message);
  netTipLabel_->removeFromSuperview();
  parent->addSubview(netTipLabel_);
  hasShowingNetTip_ = true;
}

void ConfAlertMoudle::dismisseNetTipLabel() {
  if (netTipLabel_) netTipLabel_->removeFromSuperview();
  hasShowingNetTip_ = false;
}

void ConfAlertMoudle::destroyNetTipLabel() {
  dismisseNetTipLabel();
  netTipLabel_.reset();
}

std::shared_ptr<UITipsView> ConfAlertMoudle::showWaiting(const std::shared_ptr<UIView>& view, const std::string& label) {
  // The view is dereferenced without a test here; both callers turn a null view away first.
  auto tip = UITipsView::presentInView(*view, UITipsKind::loading, label);
  tip->setBackgroundColor(UIColor::colorWithWhite_alpha(0, 0.4));
  return tip;
}

void ConfAlertMoudle::showWaitingJoinConf(const std::shared_ptr<UIView>& view) {
  // One waiting view at a time: repeated calls do nothing until dissmissWaitingJoinConf clears the
  // member. The exit variant works the same way with its own member, so the two can be up
  // together.
  if (waitingJoin_ || !view) return;
  waitingJoin_ = showWaiting(view, "");
}

void ConfAlertMoudle::dissmissWaitingJoinConf() {
  if (waitingJoin_) waitingJoin_->removeFromSuperview();
  waitingJoin_.reset();
}

void ConfAlertMoudle::showWaitingExitConf(const std::shared_ptr<UIView>& view) {
  if (waitingExit_ || !view) return;
  waitingExit_ = showWaiting(view, "正在关闭会议，请稍等");
}

void ConfAlertMoudle::dissmissWaitingExitConf() {
  if (waitingExit_) waitingExit_->removeFromSuperview();
  waitingExit_.reset();
}

void ConfAlertMoudle::createToastViewWithFrame(CGRect frame) {
  toastView_ = std::make_shared<UIView>(frame);
  toastView_->setAlpha(1);
  toastView_->setBackgroundColor(UIColor::colorWithWhite_alpha(0.5, 0.6));
  toastIcon_ = std::make_shared<UIImageView>(UIImage::imageNamed("guahao_tip_normal"));
  toastIcon_->setBackgroundColor(UIColor::clearColor());
  toastView_->addSubview(toastIcon_);
  // The text takes what the icon leaves free: in a frame 300 wide, an icon ending at 40 puts the
  // label at x 40 with a width of 260.
  CGFloat textX = toastIcon_->frame().maxX();
  toastText_ = std::make_shared<UILabel>(CGRect{{textX, 0}, {frame.size.width - textX, frame.size.height}});
  toastText_->setTextColor(UIColor::whiteColor());
  toastText_->setFont(UIFont::systemFontOfSize(15));
  toastText_->setBackgroundColor(UIColor::clearColor());
  toastView_->addSubview(toastText_);
}

void ConfAlertMoudle::destroyToastView() {
  // The pending hide is filed under this object's address, so it is withdrawn before the object
  // can go and the address be used again. The destructor relies on this too.
  oskit::MainQueue::cancelPerform(this, conf_alert::kDismissTipCall);
  if (toastView_) toastView_->removeFromSuperview();
  toastView_.reset();
  toastText_.reset();
  toastIcon_.reset();
}

void ConfAlertMoudle::showTipWithParentView_Msg(const std::shared_ptr<UIView>& parent, const std::string& message) {
  if (hasShowingNetTip_) return;
  hasShowingNetTip_ = true;
  // toastText_ is created together with toastView_, so testing the view covers both.
  if (toastView_ && parent) {
    toastText_->setText(message);
    parent->addSubview(toastView_);
  }
  std::weak_ptr<ConfAlertMoudle> weak = weak_from_this();
  oskit::MainQueue::performAfter(this, conf_alert::kDismissTipCall, kTipDurationMillis, [weak] {
    if (auto self = weak.lock()) self->dismisseTip();
  });
}

void ConfAlertMoudle::dismisseTip() {
  // The toast is only taken off its parent and stays built for the next tip; destroyToastView is
  // what frees it.
  if (toastView_) toastView_->removeFromSuperview();
  hasShowingNetTip_ = false;
}

void ConfAlertMoudle::p_dismissModalViewControllerWithReason(int64_t reason) {
  // Closing the screen is left to the delegate, which gets the reason unchanged; with no delegate
  // set nothing happens.
  if (confAlertMoudleDelegate_) confAlertMoudleDelegate_->ConfAlertMoudleSink_DismissModalViewController(reason);
}
