/*
 * Collects the screen's alerts, tips, waiting indicators and toast behind one object, which keeps
 * a shared pointer to each piece it may have to find again. A caller hands in the parent for each
 * display, sets the delegate for the answers, and closes through the matching dismiss or destroy
 * method. Alerts take a view controller as parent, while the network tip, toast and waiting
 * indicators take a plain view. Result codes travel as packed 64-bit numbers.
 */
#pragma once
// The conference screen's alerts: reconnect, leave (with the text for the result code), exit
// confirmation for host and participant, the mobile-network warning, the roll call, the network
// tip, the waiting indicators and the toast. Answers go to the delegate.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIAlertView.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UITipsView.h"
#include "oskit/ui/UIView.h"
#include "oskit/ui/UIViewController.h"

// A forward declaration is enough because the class only stores a pointer; code that calls the
// delegate has to include its header.
class ConfAlertMoudleDelegate;

// Instances have to be owned by a shared_ptr: without one, shared_from_this() throws and
// weak_from_this() gives an empty pointer.
class ConfAlertMoudle : public std::enable_shared_from_this<ConfAlertMoudle> {
 public:
  // Local causes passed when the alerts close the screen.
  static constexpr int64_t kReasonCancelReconnect = (int64_t{1} << 32) | 5;
  // Packed like the result codes, with 1 in the upper half: 4294967296 + 20 = 4294967316.
  // ConfLeaveReasonTextFor has no row for this value and would answer with its general text.
  static constexpr int64_t kReasonMobileNetwork = (int64_t{1} << 32) | 20;
  static constexpr int64_t kOneButtonAlertDelayMillis = 200;
  static constexpr int64_t kTipDurationMillis = 5000;

  using ViewControllerPtr = std::shared_ptr<oskit::ui::UIViewController>;

  ConfAlertMoudle() = default;
  // Virtual, so that a subclass, which can reach the protected presenting helpers, is destroyed
  // correctly through a pointer to this class.
  virtual ~ConfAlertMoudle();

  // The text shown for a result code: a kit text by key, or a literal text.
  static std::string leaveTextForReason(int64_t reason);

  // The reason must stay 64 bits wide on its way here. Category 3, number 210 is 12884902098; cut
  // to 32 bits it would be 210 and match no row of the text table.
  void showReconnectAlertView_WithReason(const ViewControllerPtr& parent, int64_t reason);
  void showLeaveConf_WithReason(const ViewControllerPtr& parent, int64_t reason);
  void showExitConfAlertView_WithHost(const ViewControllerPtr& parent, bool isHost);
  void dismissExitConfAlertView();
  void ghwShowNetWorkCheck(const ViewControllerPtr& parent);
  void ghwDismissNetWorkCheckAlertView();
  // Counts in whole seconds, unlike the constants above, which are milliseconds.
  void showCallRollAlertView_WithDuration(const ViewControllerPtr& parent, int seconds);
  void dismissCallRollAlertView();

  void showNetTipLabelWithParent_withFrame_withMsg(const std::shared_ptr<oskit::ui::UIView>& parent,
                                                   oskit::ui::CGRect frame, const std::string& message);
  void dismisseNetTipLabel();
  void destroyNetTipLabel();

  void showWaitingJoinConf(const std::shared_ptr<oskit::ui::UIView>& view);
  void dissmissWaitingJoinConf();
  void showWaitingExitConf(const std::shared_ptr<oskit::ui::UIView>& view);
  void dissmissWaitingExitConf();

  void createToastViewWithFrame(oskit::ui::CGRect frame);
  void destroyToastView();
  void showTipWithParentView_Msg(const std::shared_ptr<oskit::ui::UIView>& parent, const std::string& message);
  void dismisseTip();
  const std::shared_ptr<oskit::ui::UIView>& toastView() const { return toastView_; }

  void p_dismissModalViewControllerWithReason(int64_t reason);
  // Closes a side panel the parent shows, so that an alert is not hidden behind it.
  void dismissNavigationController(const ViewControllerPtr& parent);

  // The delegate is kept as a raw pointer without ownership, so its owner must clear it here
  // before the receiver is destroyed if this object lives on.
  void setConfAlertMoudleDelegate(ConfAlertMoudleDelegate* delegate) { confAlertMoudleDelegate_ = delegate; }
  ConfAlertMoudleDelegate* confAlertMoudleDelegate() const { return confAlertMoudleDelegate_; }

  // These getters return references to the members, which start out null. Copy the shared_ptr to
  // hold on to a view, since the reference shows whatever the member holds later.
  const std::shared_ptr<oskit::ui::UIAlertController>& alertExitConf() const { return alertExitConf_; }
  const std::shared_ptr<oskit::ui::UIAlertController>& alertNetWork() const { return alertNetWork_; }
  const std::shared_ptr<oskit::ui::UIAlertView>& callRollAlert() const { return callRollAlert_; }
  const std::shared_ptr<oskit::ui::UILabel>& netTipLabel() const { return netTipLabel_; }
  bool hasShowingNetTip() const { return hasShowingNetTip_; }
  const std::shared_ptr<oskit::ui::UITipsView>& waitingJoinConf() const { return waitingJoin_; }
  const std::shared_ptr<oskit::ui::UITipsView>& waitingExitConf() const { return waitingExit_; }
  const std::shared_ptr<oskit::ui::UILabel>& toastText() const { return toastText_; }
  const std::shared_ptr<oskit::ui::UIImageView>& toastIcon() const { return toastIcon_; }

 protected:
  // A one-button alert presented 0.2 s later; its button runs the handler.
  void p_showAlertConfViewWithParent_WithMsg_withReason_handler(const ViewControllerPtr& parent,
                                                                const std::string& message, int64_t reason,
                                                                std::function<void()> handler);
  void presentTinted(const ViewControllerPtr& parent, const std::shared_ptr<oskit::ui::UIAlertController>& alert);

 private:
  // Only named here: a shared_ptr member may point to an incomplete type, so the definition can
  // stay out of the header.
  class CallRollListener;

  // Static, so everything it needs comes in as arguments. The parent is passed weakly: it has to
  // be locked before use and may be gone by then.
  static void presentWhenSettled(const std::weak_ptr<oskit::ui::UIViewController>& weakParent,
                                 const std::shared_ptr<oskit::ui::UIAlertController>& alert, bool tinted,
                                 const std::function<void()>& closeWithoutScreen);
  // Static as well, so it cannot set waitingJoin_ or waitingExit_ itself; the new view goes back
  // to the caller.
  static std::shared_ptr<oskit::ui::UITipsView> showWaiting(const std::shared_ptr<oskit::ui::UIView>& view,
                                                     const std::string& label);

  std::shared_ptr<oskit::ui::UIAlertController> alertExitConf_;
  std::shared_ptr<oskit::ui::UIAlertController> alertNetWork_;
  std::shared_ptr<oskit::ui::UIAlertView> callRollAlert_;
  std::shared_ptr<CallRollListener> callRollListener_;
  std::shared_ptr<oskit::ui::UIView> toastView_;
  std::shared_ptr<oskit::ui::UILabel> toastText_;
  std::shared_ptr<oskit::ui::UIImageView> toastIcon_;
  // Separate state from netTipLabel_: a label that exists does not by itself mean that a tip is
  // showing.
  bool hasShowingNetTip_ = false;
  std::shared_ptr<oskit::ui::UILabel> netTipLabel_;
  std::shared_ptr<oskit::ui::UITipsView> waitingJoin_;
  std::shared_ptr<oskit::ui::UITipsView> waitingExit_;
  ConfAlertMoudleDelegate* confAlertMoudleDelegate_ = nullptr;
};
