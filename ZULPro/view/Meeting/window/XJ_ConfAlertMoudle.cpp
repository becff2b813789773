/*
 * Builds the alerts of the live window and routes their answers. Each show method collects texts
 * and buttons and passes them to presentAlert, which remembers the alert in shownAlert_ so that
 * clearTheWay can take it down later. A button calls the base's delegate pointer, which the
 * constructor sets to the forwarder, and the forwarder passes the answer to the delegate if that
 * still exists. The toast is separate from this: it has to be created before a tip can be shown,
 * and it is reused for each tip.
 */
#include "ZULPro/view/Meeting/window/XJ_ConfAlertMoudle.h"

#include <map>

#include "DEVoviVIRER/src/conf/ui/vc/alert/ConfAlertMoudleDelegate.h"
#include "oskit/foundation/Localization.h"
#include "oskit/ui/UIAlertAction.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImage.h"

using namespace oskit::ui;

namespace {

// Packs a category into the upper 32 bits and a value into the lower ones, so code(1, 6) is
// 4294967296 + 6 = 4294967302. The value must be non-negative and fit in 32 bits, or it would
// spill into the category.
constexpr int64_t code(int64_t category, int64_t value) { return (category << 32) | value; }

// Rows whose text the conference screen's table gives as it stands.
bool sharesConferenceText(int64_t reason)
{
    // Undoes the packing of code(): the shift gives the category, the mask below gives the value.
    // Only category 3 qualifies. The gaps are deliberate cases: 203, 40024 and 40030 are answered
    // by leaveTextForReason itself, while 233 ends at its general network text.
    if (reason >> 32 != 3) return false;
    const int64_t value = reason & 0xffffffff;
    return (value >= 205 && value <= 212) || (value >= 226 && value <= 232) || value == 234 ||
           (value >= 40020 && value <= 40022) || (value >= 40025 && value <= 40029);
}

}  // namespace

// Hands the base's answers on to the weakly held delegate.
class XJ_ConfAlertMoudle::DelegateForwarder : public ConfAlertMoudleDelegate {
public:
    // A plain reference is enough, because the owner holds this object in forwarder_ and gives the
    // base only a raw pointer to it.
    explicit DelegateForwarder(XJ_ConfAlertMoudle& owner) : owner_(owner) {}
    void ConfAlertMoudleSink_RejoinConf() override { send(&XJ_ConfAlertMoudleDelegate::ConfAlertMoudleSink_RejoinConf); }
    void ConfAlertMoudleSink_LeaveConf() override { send(&XJ_ConfAlertMoudleDelegate::ConfAlertMoudleSink_LeaveConf); }
    void ConfAlertMoudleSink_ExitConf() override { send(&XJ_ConfAlertMoudleDelegate::ConfAlertMoudleSink_ExitConf); }
    void ConfAlertMoudleSink_CloseConf() override { send(&XJ_ConfAlertMoudleDelegate::ConfAlertMoudleSink_CloseConf); }
    void ConfAlertMoudleSink_DismissModalViewController(int64_t reason) override
    {
        // This answer carries a reason, so it cannot go through send, which takes callbacks
        // without arguments.
        if (auto delegate = owner_.delegate()) delegate->ConfAlertMoudleSink_DismissModalViewController(reason);
    }
    void ConfAlertMoudleSink_WebRejoinConf() override
    {
        send(&XJ_ConfAlertMoudleDelegate::ConfAlertMoudleSink_WebRejoinConf);
    }
    void ConfAlertMoudleSink_CallRoll() override { send(&XJ_ConfAlertMoudleDelegate::ConfAlertMoudleSink_CallRoll); }
    void ConfAlertMoudleSink_CancelCallRoll() override
    {
        send(&XJ_ConfAlertMoudleDelegate::ConfAlertMoudleSink_CancelCallRoll);
    }

private:
    void send(void (XJ_ConfAlertMoudleDelegate::*callback)())
    {
        // The lock keeps the delegate alive for the length of the call; if it has gone, the answer
        // is dropped. Calling through the member pointer still dispatches virtually, so the
        // delegate's override runs.
        if (auto delegate = owner_.delegate()) ((*delegate).*callback)();
    }

    XJ_ConfAlertMoudle& owner_;
};

XJ_ConfAlertMoudle::XJ_ConfAlertMoudle() : forwarder_(std::make_shared<DelegateForwarder>(*this))
{
    // The base gets a raw pointer, so the forwarder has to exist by now; the initialiser list has
    // made it.
    setConfAlertMoudleDelegate(forwarder_.get());
}

XJ_ConfAlertMoudle::~XJ_ConfAlertMoudle()
{
    destroyToastView();
    // Members are destroyed before the base's destructor runs, so the pointer is cleared here,
    // while the forwarder still exists.
    setConfAlertMoudleDelegate(nullptr);
}

std::string XJ_ConfAlertMoudle::leaveTextForReason(int64_t reason)
{
    // Built once, on the first call. The rows here win over the later branches: code(3, 203) is
    // found here, code(3, 210) takes the base's text, code(3, 40024) the closed-meeting text, and
    // an unlisted reason such as code(3, 233) or 0 the general network text.
    static const std::map<int64_t, std::string> texts = {
        {code(1, 6), "您已经被请出该会议！"},
        {code(2, 50101), "该用户已被锁定"},
        {code(2, 50102), "对不起，您当前没有创建会议的权限"},
        {code(2, 50303), "对不起，该会议已经关闭或者已经删除!"},
        {code(2, 50304), "对不起，该会议已经被锁定!"},
        {code(2, 50305), "会议未开启，请稍后再加入!"},
        {code(2, 50306), "站点最大人数已满!"},
        {code(2, 50307), "当前会议用户数超过会议最大同时在线用户人数!"},
        {code(3, 203), "其他用户使用了相同的帐号加入了课堂，并将您请出，请选择其他帐号加入！"},
    };
    std::string text;
    if (auto found = texts.find(reason); found != texts.end()) text = found->second;
    else if (sharesConferenceText(reason)) text = ConfAlertMoudle::leaveTextForReason(reason);
    else if (reason == code(3, 40024) || reason == code(3, 40030)) text = oskit::L("sdemp_error_meeting_is_closed");
    else text = "网络状况不佳，请重新进入该会议";
    // Every row is a key of the app's texts too, so that the app can translate it.
    return oskit::L(text);
}

void XJ_ConfAlertMoudle::clearTheWay()
{
    // Takes down the base's own alerts as well as the one remembered here, without animation, so
    // that the next alert can be presented straight away.
    dismissExitConfAlertView();
    ghwDismissNetWorkCheckAlertView();
    if (shownAlert_) {
        shownAlert_->dismissViewControllerAnimated_completion(false, {});
        shownAlert_.reset();
    }
}

void XJ_ConfAlertMoudle::presentAlert(const ViewControllerPtr& parent, const std::string& message,
                                      std::vector<std::shared_ptr<UIAlertAction>> actions)
{
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle("", message,
                                                                                   UIAlertControllerStyle::alert);
    for (auto& action : actions) alert->addAction(std::move(action));
    // Only the newest alert is remembered, and that is the one clearTheWay can dismiss. The
    // message must already be looked up, as it is shown unchanged.
    shownAlert_ = alert;
    if (parent) presentTinted(parent, alert);
}

void XJ_ConfAlertMoudle::showReconnectAlertView_WithReason(const ViewControllerPtr& parent, int64_t)
{
    clearTheWay();
    // The reason passed in is not used; a cancel reports the fixed cancel reason instead.
    presentReconnect(parent, kReasonCancelReconnect, &ConfAlertMoudleDelegate::ConfAlertMoudleSink_RejoinConf);
}

void XJ_ConfAlertMoudle::showWebReconnectAlertView_WithReason(const ViewControllerPtr& parent, int64_t)
{
    presentReconnect(parent, kReasonCancelWebReconnect, &ConfAlertMoudleDelegate::ConfAlertMoudleSink_WebRejoinConf);
}

void XJ_ConfAlertMoudle::presentReconnect(const ViewControllerPtr& parent, int64_t cancelReason,
                                          void (ConfAlertMoudleDelegate::*rejoin)())
{
    // The alert owns the handlers and shownAlert_ owns the alert, so a strong capture would keep
    // this object alive through its own alert. The weak pointer is set only if a shared_ptr owns
    // the object; otherwise the buttons do nothing.
    std::weak_ptr<ConfAlertMoudle> weakSelf = weak_from_this();
    presentAlert(parent, oskit::L("连接故障！"),
                 {UIAlertAction::actionWithTitle_style_handler(oskit::L("取消"), UIAlertActionStyle::cancel,
                                                               [weakSelf, cancelReason](UIAlertAction&) {
                                                                   auto self = weakSelf.lock();
                                                                   if (!self) return;
                                                                   // Leaving is reported before the dismissal with its
                                                                   // reason. The locked self keeps this object alive
                                                                   // through both calls, even if the first one makes
                                                                   // its owner let go of it.
                                                                   self->confAlertMoudleDelegate()->ConfAlertMoudleSink_LeaveConf();
                                                                   self->p_dismissModalViewControllerWithReason(cancelReason);
                                                               }),
                  UIAlertAction::actionWithTitle_style_handler(oskit::L("重连"), UIAlertActionStyle::defaultStyle,
                                                               [weakSelf, rejoin](UIAlertAction&) {
                                                                   if (auto self = weakSelf.lock())
                                                                       (self->confAlertMoudleDelegate()->*rejoin)();
                                                               })});
}

void XJ_ConfAlertMoudle::showExitConfAlertView_WithHost(const ViewControllerPtr& parent, bool isHost)
{
    std::weak_ptr<ConfAlertMoudle> weakSelf = weak_from_this();
    // Makes a button handler out of one delegate callback. Both values are captured by copy, since
    // the handler runs long after this method has returned.
    auto answer = [weakSelf](void (ConfAlertMoudleDelegate::*sink)()) {
        return [weakSelf, sink](UIAlertAction&) {
            if (auto self = weakSelf.lock()) (self->confAlertMoudleDelegate()->*sink)();
        };
    };
    // Only the host is offered closing the conference besides leaving it. Everybody else gets a
    // plain confirmation, whose sure button sends the same exit answer as the host's second
    // button.
    if (isHost) {
        // The window's texts are the app's, not the conference screen's.
        presentAlert(parent, oskit::L("menu_close_and_exit_conf"),
                     {UIAlertAction::actionWithTitle_style_handler(oskit::L("menu_close_confH"),
                                                                   UIAlertActionStyle::defaultStyle,
                                                                   answer(&ConfAlertMoudleDelegate::ConfAlertMoudleSink_CloseConf)),
                      UIAlertAction::actionWithTitle_style_handler(oskit::L("menu_logout_confH"),
                                                                   UIAlertActionStyle::defaultStyle,
                                                                   answer(&ConfAlertMoudleDelegate::ConfAlertMoudleSink_ExitConf)),
                      UIAlertAction::actionWithTitle_style_handler(oskit::L("common_cancel"), UIAlertActionStyle::cancel,
                                                                   [](UIAlertAction&) {})});
        return;
    }
    presentAlert(parent, oskit::L("msg_exit_edu"),
                 {UIAlertAction::actionWithTitle_style_handler(oskit::L("common_cancel"), UIAlertActionStyle::cancel,
                                                               [](UIAlertAction&) {}),
                  UIAlertAction::actionWithTitle_style_handler(oskit::L("common_sure"), UIAlertActionStyle::defaultStyle,
                                                               answer(&ConfAlertMoudleDelegate::ConfAlertMoudleSink_ExitConf))});
}

void XJ_ConfAlertMoudle::showLeaveConf_WithReason(const ViewControllerPtr& parent, int64_t reason)
{
    // A leave alert replaces whatever is up. The same reason then selects the text and goes back
    // with the button's answer.
    clearTheWay();
    std::weak_ptr<ConfAlertMoudle> weakSelf = weak_from_this();
    presentAlert(parent, leaveTextForReason(reason),
                 {UIAlertAction::actionWithTitle_style_handler(oskit::L("common_sure"), UIAlertActionStyle::cancel,
                                                               [weakSelf, reason](UIAlertAction&) {
                                                                   if (auto self = weakSelf.lock())
                                                                       self->p_dismissModalViewControllerWithReason(reason);
                                                               })});
}

void XJ_ConfAlertMoudle::createToastViewWithFrame(CGRect frame)
{
    // The view is only built here and belongs to no parent yet; showTipWithParentView_Msg attaches
    // it.
    toastView_ = UIView::create<UIView>(frame);
    toastView_->setAlpha(1);
    toastIcon_ = UIView::create<UIImageView>();
    if (auto icon = UIImage::imageNamed("guahao_tip_normal")) {
        toastIcon_->setImage(icon);
        toastIcon_->setFrame({{0, 0}, icon->size()});
    }
    toastIcon_->setBackgroundColor(UIColor::clearColor());
    toastView_->addSubview(toastIcon_);
    toastText_ = UIView::create<UILabel>();
    toastText_->setTextColor(UIColor::whiteColor());
    toastText_->setFont(UIFont::systemFontOfSize(12));
    toastText_->setBackgroundColor(UIColor::clearColor());
    toastText_->setNumberOfLines(2);
    toastView_->addSubview(toastText_);
}

void XJ_ConfAlertMoudle::showTipWithParentView_Msg(const std::shared_ptr<UIView>& parent, const std::string& message)
{
    // Without a toast view, before creation or after destroyToastView, a tip is silently skipped.
    if (!toastView_ || !parent) return;
    toastText_->setText(oskit::L(message));
    const CGSize size = toastView_->bounds().size;
    // The text fills what the icon leaves free, after a gap of 8. With an icon 20 wide in a toast
    // 320 wide it starts at 28 and is 292 wide.
    const double textX = toastIcon_->frame().maxX() + 8;
    toastText_->setFrame({{textX, 0}, {size.width - textX, size.height}});
    parent->addSubview(toastView_);
    hasShowingNetTip_ = true;
}

void XJ_ConfAlertMoudle::dismisseTip()
{
    // The view is only detached, so the next tip can reuse it.
    if (toastView_) toastView_->removeFromSuperview();
    hasShowingNetTip_ = false;
}

void XJ_ConfAlertMoudle::destroyToastView()
{
    // The parent holds the view too, so dropping the pointers alone would leave it on screen.
    if (toastView_) toastView_->removeFromSuperview();
    toastView_.reset();
    toastText_.reset();
    toastIcon_.reset();
}
