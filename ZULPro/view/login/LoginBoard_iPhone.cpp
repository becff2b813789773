/*
 * Runs the sign-in form: a table of two rows for account and password, a login button in its
 * footer and a link to the network settings. The button and an accepted login link both end in
 * login(), which stores the credentials in LoginModel and passes them to XJIM. The outcome comes
 * back as notifications, observed only from onWillAppear to onWillDisappear, and leads to
 * dismissal, an SMS code board or a failure tip. The two fields live as long as the board and are
 * refilled from LoginModel on each appearance, so the model, not the form, holds the lasting
 * values.
 */
#include "ZULPro/view/login/LoginBoard_iPhone.h"

#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZULPro/common/AppLook.h"
#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/login/LoginFormLook.h"
#include "ZULPro/view/login/LoginNotice.h"
#include "ZULPro/view/login/NetworkSettingBoard_iPhone.h"
#include "ZULPro/view/login/SMSCodeVerifyBoard_iPhone.h"
#include "oskit/board/BoardStack.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UITableViewCell.h"
#include "oskit/ui/UITapGestureRecognizer.h"
#include "oskit/ui/UIWindow.h"

using oskit::L;

using namespace oskit::ui;

namespace {
constexpr CGFloat kHeaderHeight = 144;
constexpr CGFloat kFooterHeight = 61;
constexpr CGFloat kAvatarSide = 72;
constexpr std::int64_t kLoginOkDelayMillis = 500;
constexpr std::int64_t kLoginFailedDelayMillis = 200;
constexpr std::int64_t kSmsVerificationCode = 29;
constexpr size_t kPasswordMaxLength = 20;
constexpr CGFloat kFieldLabelLeft = 10;
constexpr CGFloat kFieldLabelGap = 8;

void refreshRootStatusBar()
{
    auto* window = UIApplication::sharedApplication().keyWindow();
    // There may be no key window or root controller yet, in which case there is no status bar
    // owner to refresh.
    if (window && window->rootViewController()) window->rootViewController()->setNeedsStatusBarAppearanceUpdate();
}
} // namespace

// ---- Views ----------------------------------------------------------------------------------

void LoginBoard_iPhone::onCreateViews()
{
    view()->setBackgroundColor(UIColor::colorWithRGBHex(0xF2F2F2));
    // The fields come before the table, because tableView_cellForRowAtIndexPath puts these very
    // objects into the rows.
    createFields();
    createTableView();
    createSettingsLink();
}

void LoginBoard_iPhone::createTableView()
{
    const CGRect bounds = view()->bounds();
    // The inset is taken off the height as well, so the table still ends at the bottom edge: with
    // an inset of 20, a board 667 high gets a table of 647.
    const CGFloat topInset = AppLook::isNotchedScreen() ? 40 : 20;
    auto self = std::static_pointer_cast<LoginBoard_iPhone>(shared_from_this());
    tableView_ = LoginFormLook::formTable(CGRectMake(0, topInset, bounds.size.width, bounds.size.height - topInset), self);
    // The board owns the table and the table owns the recognizer, so a strong pointer in this
    // handler would close a cycle and keep the board alive.
    std::weak_ptr<LoginBoard_iPhone> weak = self;
    auto tap = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer&) {
        if (auto board = weak.lock()) board->hideKeyboard();
    });
    // The fields and the button under the tap still get it.
    tap->setCancelsTouchesInView(false);
    tableView_->addGestureRecognizer(tap);
    view()->addSubview(tableView_);
}

void LoginBoard_iPhone::createSettingsLink()
{
    const CGRect bounds = view()->bounds();
    const std::string title = L("Network Settings");
    const UIFont font = UIFont::systemFontOfSize(14);
    // The button is exactly as wide as its translated title, which keeps its right edge 16 points
    // from the board's. A title 110 wide on a board of 375 starts at 249.
    const CGFloat width =
        ZODUtility::calculateLabelSizeOfContent_withFont_maxSize(title, font, CGSizeMake(bounds.size.width, 40)).width;
    auto link = std::make_shared<UIButton>(
        CGRectMake(bounds.size.width - width - 16, bounds.size.height - 40, width, 40));
    link->setTitle_forState(title, UIControlStateNormal);
    link->setTitleColor_forState(UIColor::blackColor(), UIControlStateNormal);
    link->titleLabel()->setFont(font);
    link->setContentHorizontalAlignment(UIControlContentHorizontalAlignment::right);
    link->addTarget_action_forControlEvents(std::static_pointer_cast<LoginBoard_iPhone>(shared_from_this()),
                                            &LoginBoard_iPhone::networkClick, UIControlEventTouchUpInside);
    view()->addSubview(link);
}

// Makes a new label on each call. The width measurement and the rows both go through here, so they
// use the same translation and the same font.
std::shared_ptr<UILabel> LoginBoard_iPhone::fieldLabel(const std::string& word)
{
    auto label = std::make_shared<UILabel>();
    label->setText(L(word));
    return label;
}

CGFloat LoginBoard_iPhone::fieldLabelWidth()
{
    // As wide as the longer word in the font the screen draws it with, so that neither word is cut
    // nor runs under its field.
    return std::max(fieldLabel("Account")->sizeThatFits({0, 0}).width, fieldLabel("Password")->sizeThatFits({0, 0}).width);
}

void LoginBoard_iPhone::createFields()
{
    const CGFloat width = view()->bounds().size.width;
    // With a label width of 70 the fields start at 10 + 70 + 8 = 88 and, on a board 375 wide, take
    // the remaining 287 points.
    const CGFloat left = kFieldLabelLeft + fieldLabelWidth() + kFieldLabelGap;
    auto self = std::static_pointer_cast<LoginBoard_iPhone>(shared_from_this());
    const auto makeField = [&](const std::string& placeholder) {
        auto field = std::make_shared<UITextField>(CGRectMake(left, 7, width - left, 30));
        field->setClearButtonMode(UITextFieldViewMode::whileEditing);
        field->setContentVerticalAlignment(UIControlContentVerticalAlignment::center);
        field->setReturnKeyType(UIReturnKeyType::done);
        field->setPlaceholder(L(placeholder));
        // Makes this board answer the Done key of both fields, through textFieldShouldReturn.
        field->setDelegate(self);
        return field;
    };
    userNameField_ = makeField("Account");
    passWordField_ = makeField("Password");
    passWordField_->setSecureTextEntry(true);
    passWordField_->setMaxLength(kPasswordMaxLength);
    refillFields();

    // The saved account follows the field as soon as it loses focus, even without a login.
    handleUISignal("UITextField", UITextField::DEACTIVATED, [this](UISignal& signal) {
        if (signal.source() == userNameField_.get()) LoginModel::sharedInstance()->setUserName(userNameField_->text());
    });
}

// Overwrites both fields with the saved values, and a value never saved becomes empty text. As
// this also runs on each appearance, a password typed but not submitted is gone when the user
// comes back from another board.
void LoginBoard_iPhone::refillFields()
{
    const auto model = LoginModel::sharedInstance();
    userNameField_->setText(model->userName().value_or(""));
    passWordField_->setText(model->password().value_or(""));
}

// The picture cached for the saved account at its last login, else the default one. The account
// name is the user's own input, so it names one file of the folder and nothing outside it.
std::shared_ptr<UIImage> LoginBoard_iPhone::savedUserPicture() const
{
    const auto& userName = LoginModel::sharedInstance()->userName();
    if (userName && !userName->empty()) {
        const std::string file = oskit::FileManager::plainName(*userName + ".jpg");
        // A picture that can't be loaded is no error: control falls through to the default image,
        // just as it does without a saved account.
        if (auto picture = UIImage::imageWithContentsOfFile(ArchiveManager::sharedManager()->absoluteFilePath() + "/" + file))
            return picture;
    }
    return UIImage::imageNamed("default_user");
}

// ---- Life cycle -----------------------------------------------------------------------------

void LoginBoard_iPhone::onWillAppear()
{
    auto& application = UIApplication::sharedApplication();
    application.setStatusBarHidden(false);
    application.setStatusBarStyle(UIStatusBarStyle::defaultStyle);
    hideNavigationBarAnimated(true);
    // Reloading builds the header again, so the avatar follows a saved account that changed since
    // the last appearance.
    tableView_->reloadData();
    // Paired with unobserveAllNotifications in onWillDisappear.
    registBC();
    refreshRootStatusBar();
    // The rows hold the field objects themselves, so text set after the reload still shows.
    refillFields();
}

void LoginBoard_iPhone::onWillDisappear()
{
    auto& application = UIApplication::sharedApplication();
    application.setStatusBarHidden(false);
    application.setStatusBarStyle(UIStatusBarStyle::lightContent);
    // Drops what registBC added. Otherwise each return to this board would register the handlers
    // again, and it would go on reacting to login results while another board is in front.
    unobserveAllNotifications();
}

UIStatusBarStyle LoginBoard_iPhone::preferredStatusBarStyle() const
{
    return UIStatusBarStyle::defaultStyle;
}

void LoginBoard_iPhone::registBC()
{
    // The observers hold the board weakly, so a registration never keeps it alive and a late
    // notification does nothing.
    std::weak_ptr<LoginBoard_iPhone> weak = std::static_pointer_cast<LoginBoard_iPhone>(shared_from_this());
    observeNotification(XJActions::ACTION_LOGIN_OK(), [weak](const oskit::Notification&) {
        if (auto board = weak.lock()) board->_loginOK();
    });
    observeNotification(XJActions::ACTION_LOGIN_FAILED(), [weak](const oskit::Notification& notification) {
        if (auto board = weak.lock()) board->_loginFailed(notification.object);
    });
    observeNotification(XJActions::ACTION_CONNECT_FAILED(), [weak](const oskit::Notification&) {
        if (auto board = weak.lock()) board->_connectFailed();
    });
}

// ---- Actions --------------------------------------------------------------------------------

void LoginBoard_iPhone::hideKeyboard()
{
    // Either field may have the focus, so both are asked to give it up. When it is the account
    // field, this also saves the account through the handler set in createFields.
    userNameField_->resignFirstResponder();
    passWordField_->resignFirstResponder();
}

void LoginBoard_iPhone::login()
{
    hideKeyboard();
    const std::string userName = userNameField_->text();
    const std::string password = passWordField_->text();
    // Both checks return before the credentials are stored below. With both fields empty only the
    // account message appears.
    if (userName.empty()) return showAlert(L("Enter account"));
    if (password.empty()) return showAlert(L("Enter password"));
    const auto model = LoginModel::sharedInstance();
    model->setUserName(userName);
    model->setPassword(password);
    // With a session already open the new credentials are kept in the model but no login request
    // is sent.
    if (XJIM::getInstance().isLogined()) return;
    loginByUserName_andPwd(userName, password);
}

// Sends the request to the server held in LoginModel, so that must be up to date before the call.
// The returned code only tells of an immediate failure; the result of the login itself arrives
// later through the observers of registBC.
void LoginBoard_iPhone::loginByUserName_andPwd(const std::string& userName, const std::string& password)
{
    presentLoadingTips(L("Logging in"));
    const auto model = LoginModel::sharedInstance();
    const auto result = XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
        model->domain(), model->server_ip(), oskit::NumberText::intValue(model->server_port()), userName, password, "");
    if (result != XJIM::NO_ERR()) presentFailureTips(L("Please check your network"));
}

void LoginBoard_iPhone::networkClick()
{
    auto settings = Board::board<NetworkSettingBoard_iPhone>();
    settings->setHidesBottomBarWhenPushed(true);
    // Without a navigation controller the tap has no effect.
    if (auto* navigation = navigationController()) navigation->pushViewController_animated(settings, true);
}

void LoginBoard_iPhone::showAlert(const std::string& message)
{
    // The alert has no title, and its single button has no handler, so closing it changes nothing
    // in the form.
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(std::nullopt, message,
                                                                                    UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("OK"), UIAlertActionStyle::cancel));
    presentViewController_animated_completion(alert, true);
}

// ---- A link from another app ------------------------------------------------------------------

void LoginBoard_iPhone::offerLoginLink(const LoginLink& link)
{
    // A link can arrive before the board was ever shown. Asking for the view builds it and with it
    // the fields that fillFromLink writes to.
    if (!isViewLoaded()) view();
    fillFromLink(link);
    confirmLoginLink(link);
}

void LoginBoard_iPhone::fillFromLink(const LoginLink& link)
{
    // A part the link doesn't carry leaves its field as it is.
    if (link.account) userNameField_->setText(*link.account);
    if (link.password) passWordField_->setText(*link.password);
}

// The link names the server the password would go to: it is shown, and nothing is saved or sent
// unless the user accepts it.
void LoginBoard_iPhone::confirmLoginLink(const LoginLink& link)
{
    const auto model = LoginModel::sharedInstance();
    LoginLink target = link;
    // From here on all three server parts hold a value, which is what makes the dereferences below
    // and in acceptLoginLink valid. A link that carries only port 8080 keeps the saved company
    // code and address, and the message shows all three.
    target.domain = link.domain.value_or(model->domain());
    target.ip = link.ip.value_or(model->server_ip());
    target.port = link.port.value_or(model->server_port());
    const std::string message = L("Sign in through the link to") + "\n" + L("Company Code") + ": " + *target.domain +
                                "\n" + L("Server IP") + ": " + *target.ip + "\n" + L("Port") + ": " + *target.port;
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(L("Login link"), message,
                                                                                    UIAlertControllerStyle::alert);
    std::weak_ptr<LoginBoard_iPhone> weak = std::static_pointer_cast<LoginBoard_iPhone>(shared_from_this());
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(L("Cancel"), UIAlertActionStyle::cancel,
                                                                  [weak](UIAlertAction&) {
                                                                      // Puts the saved account and password back over
                                                                      // those the link had filled in.
                                                                      if (auto board = weak.lock()) board->refillFields();
                                                                  }));
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(
        L("Login"), UIAlertActionStyle::defaultStyle, [weak, target](UIAlertAction&) {
            if (auto board = weak.lock()) board->acceptLoginLink(target);
        }));
    presentViewController_animated_completion(alert, true);
}

void LoginBoard_iPhone::acceptLoginLink(const LoginLink& link)
{
    const auto model = LoginModel::sharedInstance();
    // The three server parts must be set, as confirmLoginLink makes sure. They go into the model
    // before login(), because loginByUserName_andPwd reads the server from there.
    model->setDomain(*link.domain);
    model->setServer_ip(*link.ip);
    model->setServer_port(*link.port);
    auto defaults = oskit::UserDefaults::standard();
    // The same values are also written to the user defaults. This happens before login() checks
    // the fields, so the server stays saved even if an empty password stops the login.
    defaults->setString("zuldomain", *link.domain);
    defaults->setString("zulserver_ip", *link.ip);
    defaults->setString("zulserver_port", *link.port);
    defaults->synchronize();
    // The board may have shown the saved account again meanwhile.
    fillFromLink(link);
    // login() takes account and password from the fields, not from the link, so they have to be
    // filled by now.
    login();
}

// ---- Outcome --------------------------------------------------------------------------------

void LoginBoard_iPhone::_loginOK()
{
    std::weak_ptr<LoginBoard_iPhone> weak = std::static_pointer_cast<LoginBoard_iPhone>(shared_from_this());
    oskit::MainQueue::asyncAfter(kLoginOkDelayMillis, [weak] {
        // The locked pointer holds the board until the end of the block, so dismissing the stack
        // can't destroy it before dismissTips runs. If the board went away during the half second,
        // nothing happens at all.
        auto board = weak.lock();
        if (!board) return;
        if (auto root = AppRootBoard::shared()) root->showLock();
        if (auto* stack = board->navigationController()) stack->dismissViewControllerAnimated_completion(true);
        board->dismissTips();
    });
}

void LoginBoard_iPhone::_loginFailed(const std::any& details)
{
    std::weak_ptr<LoginBoard_iPhone> weak = std::static_pointer_cast<LoginBoard_iPhone>(shared_from_this());
    // The details are copied into the block, because the reference belongs to the notification and
    // the block runs 200 ms later.
    oskit::MainQueue::asyncAfter(kLoginFailedDelayMillis, [weak, details] {
        auto board = weak.lock();
        if (!board) return;
        const auto code = LoginNotice::errorCode(details);
        // One code is not treated as a failure: it means the server wants an SMS code, so the user
        // goes on to that board. Each other code ends here with its message as a tip.
        if (code != kSmsVerificationCode) {
            board->presentFailureTips(ZODUtility::getErrorMsgByCode(code));
            return;
        }
        auto sms = std::make_shared<SMSCodeVerifyBoard_iPhone>();
        // Details without a mobile number give the next board an empty text.
        sms->setMobile(LoginNotice::mobile(details).value_or(""));
        if (auto* navigation = board->navigationController()) navigation->pushViewController_animated(sms, true);
        board->dismissTips();
    });
}

// Unlike the other two outcomes this one shows its tip at once, without a delay.
void LoginBoard_iPhone::_connectFailed()
{
    presentFailureTips(L("Sever access failure. Check your network or try again later"));
}

// ---- Table ----------------------------------------------------------------------------------

long LoginBoard_iPhone::tableView_numberOfRowsInSection(UITableView&, long)
{
    // Row 0 is the account and row 1 the password; tableView_cellForRowAtIndexPath relies on this
    // order.
    return 2;
}

std::shared_ptr<UITableViewCell> LoginBoard_iPhone::tableView_cellForRowAtIndexPath(UITableView& tableView,
                                                                                    NSIndexPath indexPath)
{
    auto cell = LoginFormLook::formCell(tableView, "logincell");

    const bool account = indexPath.row == 0;
    auto label = fieldLabel(account ? "Account" : "Password");
    // The label fills a height of 44 and the field has 7 points above its 30, which leaves 7
    // below, so both are centred on the same line.
    label->setFrame(CGRectMake(kFieldLabelLeft, 0, fieldLabelWidth(), 44));
    cell->contentView()->addSubview(label);
    // The label is new each time but the field is the one kept by the board, so its text survives
    // a reload.
    cell->contentView()->addSubview(account ? userNameField_ : passWordField_);
    return cell;
}

CGFloat LoginBoard_iPhone::tableView_heightForHeaderInSection(UITableView&, long)
{
    return kHeaderHeight;
}

CGFloat LoginBoard_iPhone::tableView_heightForFooterInSection(UITableView&, long)
{
    return kFooterHeight;
}

std::shared_ptr<UIView> LoginBoard_iPhone::tableView_viewForHeaderInSection(UITableView& tableView, long)
{
    const CGFloat width = view()->bounds().size.width;
    auto header = std::make_shared<UIView>(CGRectMake(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    // The avatar is centred both ways: on a width of 375 it starts at 151.5, and 36 points lie
    // above and below its 72 in the header of 144.
    auto avatar = std::make_shared<UIImageView>(CGRectMake((width - kAvatarSide) / 2, 36, kAvatarSide, kAvatarSide));
    avatar->layer().cornerRadius = kAvatarSide / 2;
    // The radius of half the side makes a circle, and the picture is cut to it only because of
    // this clipping.
    avatar->setClipsToBounds(true);
    avatar->setImage(savedUserPicture());
    header->addSubview(avatar);
    return header;
}

std::shared_ptr<UIView> LoginBoard_iPhone::tableView_viewForFooterInSection(UITableView&, long)
{
    // The table keeps the footer and the board keeps the table, so the button's action must not
    // own the board.
    std::weak_ptr<LoginBoard_iPhone> weak = std::static_pointer_cast<LoginBoard_iPhone>(shared_from_this());
    return LoginFormLook::footerWithButton(view()->bounds().size.width, kFooterHeight, L("Login"), [weak] {
        if (auto board = weak.lock()) board->login();
    });
}

bool LoginBoard_iPhone::tableView_shouldHighlightRowAtIndexPath(UITableView&, NSIndexPath)
{
    // The rows only carry the fields and have no action of their own, so a touch on one shows no
    // highlight.
    return false;
}

// "Done" only closes the keyboard; it never signs in.
bool LoginBoard_iPhone::textFieldShouldReturn(UITextField& textField)
{
    textField.resignFirstResponder();
    return true;
}
