#pragma once
// The live window's alerts: those of the conference screen with the app's own texts, a reconnect
// through the web service, the leave texts of the live window, no roll call, and a plain toast
// view. The delegate is held weakly: a view that went away hears nothing.
#include <cstdint>
#include <memory>
#include <string>

#include "DEVoviVIRER/src/conf/ui/vc/alert/ConfAlertMoudle.h"
#include "ZULPro/view/Meeting/window/XJ_ConfAlertMoudleDelegate.h"

class XJ_ConfAlertMoudle : public ConfAlertMoudle {
public:
    // Reconnecting through the web service cancelled (1:8).
    static constexpr int64_t kReasonCancelWebReconnect = (int64_t{1} << 32) | 8;

    XJ_ConfAlertMoudle();
    ~XJ_ConfAlertMoudle() override;

    // The text of the leave alert for a result code, already looked up in the app's texts.
    static std::string leaveTextForReason(int64_t reason);

    std::shared_ptr<XJ_ConfAlertMoudleDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<XJ_ConfAlertMoudleDelegate> delegate) { delegate_ = std::move(delegate); }

    void showReconnectAlertView_WithReason(const ViewControllerPtr& parent, int64_t reason);
    void showWebReconnectAlertView_WithReason(const ViewControllerPtr& parent, int64_t reason);
    void showExitConfAlertView_WithHost(const ViewControllerPtr& parent, bool isHost);
    // One button, presented at once, closing with the code as reason.
    void showLeaveConf_WithReason(const ViewControllerPtr& parent, int64_t reason);
    // The live window holds no roll call.
    void showCallRollAlertView_WithDuration(const ViewControllerPtr&, int) {}
    void dismissCallRollAlertView() {}

    void createToastViewWithFrame(oskit::ui::CGRect frame);
    // The toast view with the tip's text over the parent, until dismissed.
    void showTipWithParentView_Msg(const std::shared_ptr<oskit::ui::UIView>& parent, const std::string& message);
    void dismisseTip();
    void destroyToastView();
    const std::shared_ptr<oskit::ui::UIView>& toastView() const { return toastView_; }
    const std::shared_ptr<oskit::ui::UILabel>& toastText() const { return toastText_; }
    bool hasShowingNetTip() const { return hasShowingNetTip_; }

private:
    // The reconnect alert: cancel leaves with the reason, reconnect asks the delegate in its way.
    void presentReconnect(const ViewControllerPtr& parent, int64_t cancelReason,
                          void (ConfAlertMoudleDelegate::*rejoin)());
    class DelegateForwarder;

    void presentAlert(const ViewControllerPtr& parent, const std::string& message,
                      std::vector<std::shared_ptr<oskit::ui::UIAlertAction>> actions);
    void clearTheWay();

    std::shared_ptr<DelegateForwarder> forwarder_;
    std::weak_ptr<XJ_ConfAlertMoudleDelegate> delegate_;
    std::shared_ptr<oskit::ui::UIAlertController> shownAlert_;
    std::shared_ptr<oskit::ui::UIView> toastView_;
    std::shared_ptr<oskit::ui::UILabel> toastText_;
    std::shared_ptr<oskit::ui::UIImageView> toastIcon_;
    bool hasShowingNetTip_ = false;
};
