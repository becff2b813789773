/*
 * Runs the code request, the resend countdown and the second login on one form of two rows.
 * getVerifyCode sends the request, and its answer comes back as a notification that starts the
 * timer or shows an error. okClick repeats the login with the account and password kept in
 * LoginModel, adding a verify code made from the mobile number and the typed code. The results of
 * that login also arrive as notifications. Answers are handled after a short delay on a queue, and
 * the callbacks hold the board weakly, so a late one finds nothing once the board is gone.
 */
#include "ZULPro/view/login/SMSCodeVerifyBoard_iPhone.h"

#include "IMSDK/network/XJEncryptUtil.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/login/LoginFormLook.h"
#include "ZULPro/view/login/LoginNotice.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/Utf16Text.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITipsView.h"

using oskit::L;

using namespace oskit::ui;

namespace {
constexpr std::int64_t kCodeAnswerDelayMillis = 20;
constexpr std::int64_t kLoginOkDelayMillis = 500;
constexpr std::int64_t kLoginFailedDelayMillis = 200;
constexpr size_t kFieldMaxLength = 20;
// Counted in UTF-16 units, and seven itself is accepted.
constexpr size_t kShortestMobile = 7;
constexpr CGFloat kCodeButtonWidth = 100;

// Latin letters and the CJK ideographs U+4E00 to U+9FA5 cannot be part of a phone number.
bool holdsLettersOrIdeographs(const std::string& text)
{
    for (const char16_t unit : oskit::Utf16Text::toUtf16(text)) {
        if ((unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z') || (unit >= 0x4E00 && unit <= 0x9FA5))
            return true;
    }
    return false;
}

std::string countdownTitle(long seconds)
{
    // The format is a translated text, so the number is put in by replacing its placeholder: 59
    // gives "Resend(59)" in the untranslated form. A translation without the placeholder is shown
    // as it stands.
    std::string format = L("Resend(%ld)");
    const auto at = format.find("%ld");
    if (at != std::string::npos) format.replace(at, 3, std::to_string(seconds));
    return format;
}

// Rows start their fields after the title, further right for the longer English titles.
CGFloat fieldLeft()
{
    // The match is on a part of the text, so "zh-Hans-CN" counts too. With no language known the
    // wider 160 is used.
    const auto language = ZODUtility::currentLanguage();
    return language && language->find("zh-Hans") != std::string::npos ? 80 : 160;
}
} // namespace

SMSCodeVerifyBoard_iPhone::~SMSCodeVerifyBoard_iPhone()
{
    // The observers were registered under this pointer, so one call removes the three of them.
    unRegistNotification();
}

void SMSCodeVerifyBoard_iPhone::load()
{
    titleArray_ = {L("Mobile"), L("Verification Code")};
    timerInterval_ = kCountdownSeconds;
}

void SMSCodeVerifyBoard_iPhone::viewDidLoad()
{
    // The order matters: the titles give the table its row count, and the cells take the fields
    // and the button, so both have to exist before the table is made. The notifications come last,
    // when the button and the view that their handlers use are there.
    load();
    UIViewController::viewDidLoad();
    view()->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    setTitle(L("Get SMS code"));
    initFieldViews();
    createTableView();
    registNotification();
}

void SMSCodeVerifyBoard_iPhone::viewWillAppear(bool animated)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden_animated(false, animated);
}

void SMSCodeVerifyBoard_iPhone::createTableView()
{
    const CGRect bounds = view()->bounds();
    tableView_ = LoginFormLook::formTable(CGRectMake(0, 0, bounds.size.width, bounds.size.height - 64),
                                          std::static_pointer_cast<SMSCodeVerifyBoard_iPhone>(shared_from_this()));
    tableView_->setRowHeight(44);
    tableView_->setTableFooterView(std::make_shared<UIView>());
    view()->addSubview(tableView_);
}

void SMSCodeVerifyBoard_iPhone::initFieldViews()
{
    const CGFloat width = view()->bounds().size.width;
    const CGFloat x = fieldLeft();
    auto self = std::static_pointer_cast<SMSCodeVerifyBoard_iPhone>(shared_from_this());
    const auto makeField = [&](CGRect frame, const std::string& placeholder) {
        auto field = std::make_shared<UITextField>(frame);
        field->setClearButtonMode(UITextFieldViewMode::whileEditing);
        field->setContentVerticalAlignment(UIControlContentVerticalAlignment::center);
        field->setFont(UIFont::systemFontOfSize(14));
        field->setPlaceholder(L(placeholder));
        field->setReturnKeyType(UIReturnKeyType::next);
        field->setMaxLength(kFieldMaxLength);
        field->setDelegate(self);
        return field;
    };
    // This field stops where the code button begins. In a 375-point view with fields at 160 it is
    // 115 wide and ends at 275, the button's left edge; the code field below has no button beside
    // it and gets 215.
    mobileField_ = makeField(CGRectMake(x, 7, width - x - kCodeButtonWidth, 30), "Please enter mobilephone");
    mobileField_->setText(mobile_);
    // The number comes from setMobile and cannot be edited here; getVerifyCode and okClick read it
    // back from this field.
    mobileField_->setUserInteractionEnabled(false);
    codeField_ = makeField(CGRectMake(x, 7, width - x, 30), "Please enter sms verification code");

    codeBtn_ = std::make_shared<UIButton>(CGRectMake(width - kCodeButtonWidth, 0, kCodeButtonWidth, 44));
    codeBtn_->titleLabel()->setFont(UIFont::systemFontOfSize(14));
    codeBtn_->setTitleColor_forState(UIColor::whiteColor(), UIControlStateNormal);
    codeBtn_->addTarget_action_forControlEvents(self, &SMSCodeVerifyBoard_iPhone::getVerifyCode,
                                                UIControlEventTouchUpInside);
    showCodeButtonIdle();
}

// Undoes what startCheckTimer and timer_proc do to the button: the disabled state, the countdown
// title and the grey colour.
void SMSCodeVerifyBoard_iPhone::showCodeButtonIdle()
{
    codeBtn_->setEnabled(true);
    codeBtn_->setTitle_forState(L("Get SMS code"), UIControlStateNormal);
    codeBtn_->setBackgroundColor(AppLook::blueColor());
}

// The code request answers on a background thread; only its object is read there.
void SMSCodeVerifyBoard_iPhone::registNotification()
{
    // The weak pointer keeps the notification center from holding the board alive, which would
    // keep the destructor, and with it the removal of the observers, from running.
    std::weak_ptr<SMSCodeVerifyBoard_iPhone> weak =
        std::static_pointer_cast<SMSCodeVerifyBoard_iPhone>(shared_from_this());
    auto& center = oskit::NotificationCenter::defaultCenter();
    center.addObserver(this, XJActions::ACTION_GET_SMSCODE_DONE(), nullptr, [weak](const oskit::Notification& n) {
        if (auto board = weak.lock()) board->onGetSMSCodeDone(n.object);
    });
    center.addObserver(this, XJActions::ACTION_LOGIN_OK(), nullptr, [weak](const oskit::Notification&) {
        if (auto board = weak.lock()) board->_loginOK();
    });
    center.addObserver(this, XJActions::ACTION_LOGIN_FAILED(), nullptr, [weak](const oskit::Notification& n) {
        if (auto board = weak.lock()) board->_loginFailed(n.object);
    });
}

void SMSCodeVerifyBoard_iPhone::unRegistNotification()
{
    oskit::NotificationCenter::defaultCenter().removeObserver(this);
}

// ---- Code request -----------------------------------------------------------------------------

void SMSCodeVerifyBoard_iPhone::getVerifyCode()
{
    const std::string mobile = mobileField_->text();
    // Digits are not demanded, just a minimum length and no letters or ideographs, so a number
    // written with a leading plus sign passes. Nothing is sent for a refused number.
    if (oskit::Utf16Text::length(mobile) < kShortestMobile || holdsLettersOrIdeographs(mobile)) {
        UITipsView::presentInView(*view(), UITipsKind::failure, L("Does not meet the format requirements"));
        return;
    }
    XJIM::getInstance().getSMSCode_andSaasName(mobile, LoginModel::sharedInstance()->domain());
}

// Only an answer of code 0 means the SMS went out; an unanswered request comes as a failure code
// and must not start the countdown.
void SMSCodeVerifyBoard_iPhone::onGetSMSCodeDone(const std::any& details)
{
    // The code is taken out here, on the thread that posted the answer, so the delayed block
    // carries a plain value and touches the views later on the foreground queue.
    const auto code = LoginNotice::errorCode(details);
    std::weak_ptr<SMSCodeVerifyBoard_iPhone> weak =
        std::static_pointer_cast<SMSCodeVerifyBoard_iPhone>(shared_from_this());
    oskit::board::ForegroundQueue::enqueueForegroundAfterDelay(kCodeAnswerDelayMillis, [weak, code] {
        auto board = weak.lock();
        if (!board) return;
        if (code == 0) board->startCheckTimer();
        else UITipsView::presentInView(*board->view(), UITipsKind::failure, ZODUtility::getErrorMsgByCode(code));
    });
}

void SMSCodeVerifyBoard_iPhone::startCheckTimer()
{
    // Clears an earlier countdown and puts the count back to 60, so a second answer starts afresh
    // instead of leaving an old count running on.
    stopCheckTimer();
    // Disabled from the start, though the title and the colour change with the first tick, a
    // second later.
    codeBtn_->setEnabled(false);
    std::weak_ptr<SMSCodeVerifyBoard_iPhone> weak =
        std::static_pointer_cast<SMSCodeVerifyBoard_iPhone>(shared_from_this());
    timer_ = oskit::Timer::scheduled(1000, true, [weak] {
        if (auto board = weak.lock()) board->timer_proc();
    });
}

void SMSCodeVerifyBoard_iPhone::stopCheckTimer()
{
    // The count is restored together with dropping the timer, so the next countdown begins at 60
    // again.
    timerInterval_ = kCountdownSeconds;
    timer_.reset();
}

void SMSCodeVerifyBoard_iPhone::timer_proc()
{
    // Called once a second. The first tick goes from 60 to 59 and shows 59, the 59th shows 1, and
    // the 60th reaches 0, which ends the countdown and makes the button usable again.
    --timerInterval_;
    if (timerInterval_ >= 1) {
        codeBtn_->setTitle_forState(countdownTitle(timerInterval_), UIControlStateNormal);
        codeBtn_->setBackgroundColor(UIColor::lightGrayColor());
        return;
    }
    stopCheckTimer();
    showCodeButtonIdle();
}

// ---- Login with the code ------------------------------------------------------------------------

void SMSCodeVerifyBoard_iPhone::okClick()
{
    const std::string mobile = mobileField_->text();
    const std::string code = codeField_->text();
    // The mobile number is checked first, so with both fields empty the tip asks for the number.
    if (mobile.empty() || code.empty()) {
        UITipsView::presentInView(*view(), UITipsKind::success,
                                  L(mobile.empty() ? "Please enter mobilephone" : "Please enter sms verification code"));
        return;
    }
    UITipsView::presentInView(*view(), UITipsKind::loading, L("Logging in"));
    // Number and code are joined before encryptPwd, as in "13800138000_1234", so the result
    // depends on both.
    const auto verifyCode = XJEncryptUtil::encryptPwd(mobile + "_" + code);
    const auto model = LoginModel::sharedInstance();
    // Account, password and server come from LoginModel, not from this form. The outcome arrives
    // through ACTION_LOGIN_OK or ACTION_LOGIN_FAILED; the loading tip stays until one of their
    // handlers runs.
    XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
        model->domain(), model->server_ip(), oskit::NumberText::intValue(model->server_port()), model->userName(),
        model->password(), verifyCode);
}

void SMSCodeVerifyBoard_iPhone::_loginOK()
{
    std::weak_ptr<SMSCodeVerifyBoard_iPhone> weak =
        std::static_pointer_cast<SMSCodeVerifyBoard_iPhone>(shared_from_this());
    oskit::MainQueue::asyncAfter(kLoginOkDelayMillis, [weak] {
        auto board = weak.lock();
        if (!board) return;
        // The dismissal is asked of the navigation stack, so the login board beneath goes away
        // together with this one.
        if (auto* stack = board->navigationController()) stack->dismissViewControllerAnimated_completion(true);
        UITipsView::dismissInView(*board->view());
    });
}

void SMSCodeVerifyBoard_iPhone::_loginFailed(const std::any& details)
{
    // Read before the delay, because the block outlives this call and the details are passed by
    // reference.
    const auto code = LoginNotice::errorCode(details);
    std::weak_ptr<SMSCodeVerifyBoard_iPhone> weak =
        std::static_pointer_cast<SMSCodeVerifyBoard_iPhone>(shared_from_this());
    oskit::MainQueue::asyncAfter(kLoginFailedDelayMillis, [weak, code] {
        if (auto board = weak.lock())
            UITipsView::presentInView(*board->view(), UITipsKind::failure, ZODUtility::getErrorMsgByCode(code));
    });
}

// ---- Table ----------------------------------------------------------------------------------

long SMSCodeVerifyBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long)
{
    // One row for each title; tableView_cellForRowAtIndexPath relies on this when it indexes the
    // titles by row without a check.
    return static_cast<long>(titleArray_.size());
}

std::shared_ptr<UITableViewCell> SMSCodeVerifyBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                            NSIndexPath indexPath)
{
    auto cell = LoginFormLook::formCell(tableView, "passwordcell", true);
    cell->textLabel()->setText(titleArray_[static_cast<size_t>(indexPath.row)]);
    // The board owns the fields and the button, and a cell merely hosts them, so typed text and a
    // running countdown do not depend on a cell staying alive.
    if (indexPath.row == 0) {
        cell->contentView()->addSubview(mobileField_);
        cell->contentView()->addSubview(codeBtn_);
    } else {
        cell->contentView()->addSubview(codeField_);
    }
    return cell;
}

CGFloat SMSCodeVerifyBoard_iPhone::tableView_heightForHeaderInSection(UITableView&, long)
{
    return 15;
}

CGFloat SMSCodeVerifyBoard_iPhone::tableView_heightForFooterInSection(UITableView&, long)
{
    // Has to agree with the height given to footerWithButton below.
    return 61;
}

std::shared_ptr<UIView> SMSCodeVerifyBoard_iPhone::tableView_viewForFooterInSection(UITableView&, long)
{
    std::weak_ptr<SMSCodeVerifyBoard_iPhone> weak =
        std::static_pointer_cast<SMSCodeVerifyBoard_iPhone>(shared_from_this());
    // The footer keeps this action, so it holds the board weakly; the board owns the table that
    // shows the footer.
    return LoginFormLook::footerWithButton(view()->bounds().size.width, 61, L("OK"), [weak] {
        if (auto board = weak.lock()) board->okClick();
    });
}

bool SMSCodeVerifyBoard_iPhone::tableView_shouldHighlightRowAtIndexPath(UITableView&, NSIndexPath)
{
    // The rows carry fields and a button of their own, so a touch on a row itself has no effect to
    // show.
    return false;
}
