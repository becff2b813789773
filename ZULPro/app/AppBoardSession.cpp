// The root board's part in the messaging session: automatic login, the steps after every login,
// login failures outside the login screen, forced log-out and reconnection.
#include <filesystem>

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/service/XJActions.h"
#include "IMSDK/service/XJIM.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZULPro/app/AppBoard_iPhone.h"
#include "ZULPro/app/AppDelegate.h"
#include "ZULPro/common/ArchiveManager.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/ZODUtility.h"
#include "ZULPro/view/contants/UserStatusManager.h"
#include "ZULPro/view/web/WebBoard_iPhone.h"
#include "ZULPro/common/GroupMsgHideFlagManager.h"
#include "ZULPro/common/TopChatModel.h"
#include "oskit/board/BoardReachability.h"
#include "oskit/board/FrameworkName.h"
#include "oskit/foundation/Clock.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImageHttpFetcher.h"

using oskit::L;

namespace {

constexpr std::int64_t kLoginSuccessDelayMs = 500;
constexpr std::int64_t kLoginFailureDelayMs = 200;
constexpr std::int64_t kSessionEndedDelayMs = 100;
constexpr std::int64_t kReconnectDelayMs = 500;
constexpr double kUserPictureQuality = 0.2;
constexpr const char* kServerTimePattern = "yyyy-MM-dd HH:mm:ss";

// The conversation list's login notification, which the web pages observe too.
const std::string& chatBoardLoginOk()
{
    // A function-local static builds the name on first use and keeps the returned reference valid
    // for the rest of the run.
    static const std::string name = oskit::board::FrameworkName::notify("ChatBoard_iPhone", "LOGIN_OK");
    return name;
}

// Characters a web address cannot carry as they stand are percent-escaped as UTF-8 bytes.
std::string percentEscaped(const std::string& address)
{
    // The percent sign is not in this set, so escapes already present in an address are not
    // escaped a second time.
    static const std::string unsafe = " \"<>\\^`{|}";
    static const char* const hex = "0123456789ABCDEF";
    std::string escaped;
    // The bytes must be unsigned: where char is signed, a UTF-8 byte of 0x80 or more would be
    // negative, match the first range test whatever its value and index before the start of the
    // hex table.
    for (const unsigned char c : address) {
        if (c < 0x21 || c >= 0x7F || unsafe.find(static_cast<char>(c)) != std::string::npos) {
            escaped += '%';
            // The high half comes first, then the low one: a space, 0x20, becomes %20, and the two
            // bytes C3 A9 of an accented e become %C3%A9.
            escaped += hex[c >> 4];
            escaped += hex[c & 0xF];
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

}  // namespace

// Registers this board under its own address, which is the key the destructor uses to remove the
// observers again. The handlers hold only a weak reference, so a registration does not keep the
// board alive. buildTabs calls this once; a second call would register the handlers again.
void AppBoard_iPhone::observeSession()
{
    auto& center = oskit::NotificationCenter::defaultCenter();
    auto self = weakSelf();
    // Wraps a step so that the notification handler only schedules it. The weak reference is
    // locked when the delay has passed, not when the notification arrives, so a board destroyed in
    // between is simply skipped.
    auto later = [self](std::int64_t delayMs, std::function<void(AppBoard_iPhone&)> step) {
        return [self, delayMs, step](const oskit::Notification&) {
            oskit::MainQueue::asyncAfter(delayMs, [self, step] {
                if (auto root = self.lock()) step(*root);
            });
        };
    };
    center.addObserver(this, BADGE_CHANGE(), nullptr, [self](const oskit::Notification&) {
        if (auto root = self.lock()) root->badgeChanged();
    });
    center.addObserver(this, oskit::board::BoardReachability::REACHABILITY_CHANGED(), nullptr,
                       [self](const oskit::Notification&) {
                           if (auto root = self.lock()) root->networkChanged();
                       });
    center.addObserver(this, XJActions::ACTION_LOGIN_OK(), nullptr,
                       later(kLoginSuccessDelayMs, [](AppBoard_iPhone& root) { root.loginSucceeded(); }));
    // Does not use the wrapper above because that one drops the notification, and the failure step
    // needs its object. The object is copied into the delayed closure, since the notification is
    // only a reference for the duration of the handler.
    center.addObserver(this, XJActions::ACTION_LOGIN_FAILED(), nullptr, [self](const oskit::Notification& note) {
        oskit::MainQueue::asyncAfter(kLoginFailureDelayMs, [self, object = note.object] {
            if (auto root = self.lock()) root->loginFailed(object);
        });
    });
    center.addObserver(this, XJActions::ACTION_NOTIFY_USEROUT_DONE(), nullptr, [self](const oskit::Notification& note) {
        // The pointer form of any_cast gives null for another type instead of throwing. No text
        // and empty text therefore both select the message about other devices; only a non-empty
        // text selects the one about the PC.
        const auto* desc = std::any_cast<std::string>(&note.object);
        const std::string message = desc != nullptr && !desc->empty() ? "Your account was forced offline by PC"
                                                                       : "Your account is logged in on other devices";
        oskit::MainQueue::asyncAfter(kSessionEndedDelayMs, [self, message] {
            if (auto root = self.lock()) root->showSessionEndedAlert(FORCED_OUT_ALERT, message);
        });
    });
    center.addObserver(this, XJActions::ACTION_NOTIFY_PLATFORM_USERPWD(), nullptr,
                       later(kSessionEndedDelayMs, [](AppBoard_iPhone& root) {
                           root.showSessionEndedAlert(PASSWORD_CHANGED_ALERT,
                                                      "Your password has been modified on other devices");
                       }));
}

void AppBoard_iPhone::autoLogin()
{
    auto app = AppDelegate::current();
    if (app && app->loginFromOtherApp()) {
        presentTips(oskit::ui::UITipsKind::loading, L("Logging in"));
        // The flag is cleared once the tips are up, so a later automatic login does not show them
        // again for the same request.
        app->setLoginFromOtherApp(false);
    }
    LoginModel& login = *LoginModel::sharedInstance();
    loginByUserName_andPwd(login.userName().value_or(""), login.password().value_or(""));
}

// The return value tells only whether the attempt could start. The outcome arrives later through
// the login notifications, which lead to loginSucceeded or loginFailed.
void AppBoard_iPhone::loginByUserName_andPwd(const std::string& account, const std::string& password)
{
    LoginModel& login = *LoginModel::sharedInstance();
    const std::int64_t started = XJIM::getInstance().loginAtDomain_andIP_andPort_andAccount_andPwd_andVerifyCode(
        login.domain(), login.server_ip(), oskit::NumberText::intValue(login.server_port()), account, password, "");
    if (started != XJIM::NO_ERR()) showLoginBoard();
}

// Gives how far the server's clock is ahead of the device's, in milliseconds, negative when it is
// behind. Text that does not fit the pattern gives no value rather than 0, so that the caller can
// tell it from equal clocks.
std::optional<std::int64_t> AppBoard_iPhone::clockDifference(const std::string& serverTime, std::int64_t deviceMillis)
{
    // Read as UTC directly: shifting a local parse by the zone's offset at the parsed moment is an
    // hour off around summer-time changes.
    const auto server = ZODUtility::utcDateFromString_formart(serverTime, kServerTimePattern);
    if (!server) return std::nullopt;
    // The parsed time is in seconds, the device time in milliseconds. A server time of 1970-01-01
    // 00:00:10 becomes 10000; with a device time of 4000 the difference is 6000.
    return static_cast<std::int64_t>(*server * 1000.0) - deviceMillis;
}

// Runs half a second after the login notification. The order matters: the login info is stored
// first because the steps below read it from LoginModel, and the web page is reloaded at the end,
// when the other steps have been started.
void AppBoard_iPhone::loginSucceeded()
{
    dismissTips();
    LoginModel& login = *LoginModel::sharedInstance();
    login.setLoginInfo(XJIM::getInstance().loginInfo());
    if (!login.loginInfo()) return;  // logged out again within the delay

    const auto deviceMillis = oskit::Clock::current()->wallMillis();
    // A server time of another form keeps the previous difference.
    if (auto difference = clockDifference(login.loginInfo()->STime().value_or(""), deviceMillis)) {
        timeDifference_ = *difference;
    }
    login.saveLoginSettings();
    login.reloadData();
    TopChatModel::sharedInstance().reloadData();
    // The mute flags of an earlier account do not hold for this one.
    GroupMsgHideFlagManager::sharedInstance().setOwnerUserID(login.loginInfo()->userID().value_or(""));
    oskit::NotificationCenter::defaultCenter().post(chatBoardLoginOk());
    // Must come before the picture is fetched: it makes sure that the folder exists into which
    // cacheUserImage writes.
    _restoreFile();
    cacheUserImage();
    // Presence and department subscriptions start again with each login.
    UserStatusManager::sharedInstance().reset();
    initZAVudeRIV();
    showLock();
    showWaterMarkView();
    if (auto app = AppDelegate::current()) {
        // The target is copied and cleared before the chat opens, so that the next login does not
        // open the same chat again. An empty target makes chatToUser return at once.
        const std::string target = app->targetUserID();
        app->setTargetUserID("");
        chatToUser(target);
    }
    refreshWebBoard();
}

// Sets up the conference SDK in two steps, credentials first and then the module command. It runs
// with every successful login, so a change of account hands over that account's credentials.
void AppBoard_iPhone::initZAVudeRIV()
{
    const auto& info = LoginModel::sharedInstance()->loginInfo();
    // A company without meetings gives no site key and password.
    if (!info || info->video_tq_key().value_or("").empty() || info->video_tq_pwd().value_or("").empty()) return;
    const std::string& site = *info->video_tq_key();
    // Building the text through a JSON value escapes quotes and backslashes in the key or
    // password, which joined strings would not.
    Json::Value credentials(Json::objectValue);
    credentials["appKey"] = site;
    credentials["appPwd"] = *info->video_tq_pwd();
    ZAVudeRiv& sdk = ZAVudeRiv::shareInstance();
    // Comes before initModule, because init passes the credentials to the conference kit and the
    // kit's initialisation works with them.
    sdk.init(oskit::JsonText::write(credentials));
    Json::Value module(Json::objectValue);
    // -1 has all bits set and so asks for all modules.
    module["module"] = -1;
    module["sitename"] = site;
    module["hashost"] = false;
    sdk.confUIModuleKit()->initModule(oskit::JsonText::write(module));
}

// Does nothing until the Apps tab has been built, or while the reload flag is off.
void AppBoard_iPhone::refreshWebBoard()
{
    if (!webBoard_ || !reloadWebBoard_) return;
    // Set ahead of the reload, so that the flag already holds when the page is loaded again.
    webBoard_->setIsNeedToken(true);
    webBoard_->reloadView();
}

void AppBoard_iPhone::_restoreFile()
{
    ArchiveManager& archive = *ArchiveManager::sharedManager();
    // Both folders are ensured before the user's configuration is restored.
    archive.makeSurePathExists(archive.absoluteDocPath());
    archive.makeSurePathExists(archive.absoluteFilePath());
    archive.restoreUserConfig();
}

// Downloads the user's picture and stores it as a small JPEG named after the account. The work
// passes from the fetcher's callback to the main queue, and no step refers to the board, so the
// download may outlast it.
void AppBoard_iPhone::cacheUserImage()
{
    const LoginModel& login = *LoginModel::sharedInstance();
    const auto& info = login.loginInfo();
    const std::string account = login.userName().value_or("");
    // The account name names the file: one plain entry of the download folder, nothing else.
    if (!info || account.empty() || account == "." || account == ".." || account.find('/') != std::string::npos) return;
    const std::string address = percentEscaped(info->webserver().value_or("") + info->PIC().value_or(""));
    // The path is fixed before the download starts. If another account logs in meanwhile, the
    // picture still lands under the name it was requested for.
    const std::string path = ArchiveManager::sharedManager()->absoluteFilePath() + "/" + account + ".jpg";
    oskit::ui::UIImageHttpFetcher::fetcher()(address, [path](std::optional<oskit::ui::UIImage::Bytes> bytes) {
        // A failed download, like data that does not decode below, leaves an earlier picture file
        // as it is.
        if (!bytes) return;
        oskit::MainQueue::async([path, bytes = std::move(*bytes)] {
            const auto picture = oskit::ui::UIImage::imageWithData(bytes);
            if (!picture) return;
            // Encoding again makes the content match the .jpg name whatever format the server
            // sent, and the quality of 0.2 keeps the file small.
            const auto jpeg = oskit::ui::UIImageJPEGRepresentation(*picture, kUserPictureQuality);
            // The atomic write keeps readers from seeing a half-written picture.
            oskit::FileManager::writeAtomically(path, std::string(jpeg.begin(), jpeg.end()));
        });
    });
}

// Handles a failure while the login screen is not up: it shows the reason and then brings up that
// screen, which also logs the session out.
void AppBoard_iPhone::loginFailed(const std::any& object)
{
    // The login screen shows its own failures and opens the SMS-code screen itself.
    if (isLoginBoardPresented()) return;
    std::int64_t code = 0;
    // The code is looked for as text inside a map. any_cast needs the exact types, so another kind
    // of object, a missing entry or a code stored as a number leaves 0, and the message for 0 is
    // shown.
    if (const auto* values = std::any_cast<std::map<std::string, std::any>>(&object)) {
        const auto found = values->find("IMSDK_ERRORCODE");
        if (found != values->end()) {
            if (const auto* text = std::any_cast<std::string>(&found->second)) code = oskit::NumberText::longLongValue(*text);
        }
    }
    presentTips(oskit::ui::UITipsKind::failure, ZODUtility::getErrorMsgByCode(code));
    showLoginBoard();
}

// Shared by the forced log-out and the changed password. The message is an English text that
// serves as the key for its translation, so a new wording needs an entry of its own there.
void AppBoard_iPhone::showSessionEndedAlert(long tag, const std::string& message)
{
    // The board is the alert's delegate, so pressing OK ends in alertView_clickedButtonAtIndex.
    auto alert = std::make_shared<oskit::ui::UIAlertView>(
        L("Prompt"), L(message), std::static_pointer_cast<oskit::ui::UIAlertViewDelegate>(weakSelf().lock()),
        std::nullopt, std::vector<std::string>{L("OK")});
    alert->setTag(tag);
    alert->show();  // kept alive by itself while shown
}

// Looks at neither the alert nor the button: both alerts have a single OK button and both lead
// back to the login screen. Another alert with this delegate would end the session too unless the
// tag were checked here.
void AppBoard_iPhone::alertView_clickedButtonAtIndex(oskit::ui::UIAlertView&, long)
{
    XJIM::getInstance().clientEnterBackground();
    showLoginBoard();
}

void AppBoard_iPhone::networkChanged()
{
    // With the login screen up there is no session to bring back, so the change is ignored.
    if (isLoginBoardPresented()) return;
    // A burst of changes leads to one reconnection, after the last of them.
    auto self = weakSelf();
    // The delayed call is filed under this board and a name, so the destructor can cancel it
    // together with the others.
    oskit::MainQueue::performAfter(this, "reConnectServer", kReconnectDelayMs, [self] {
        if (auto root = self.lock()) root->reConnectServer();
    });
}

// Reconnecting means telling the messaging client that it is in the foreground, the counterpart of
// the background call made when a session-ended alert is closed.
void AppBoard_iPhone::reConnectServer()
{
    XJIM::getInstance().clientEnterForeground();
}

void AppBoard_iPhone::presentTips(oskit::ui::UITipsKind kind, const std::string& text)
{
    oskit::ui::UITipsView::presentInView(*view(), kind, text);
}

void AppBoard_iPhone::dismissTips()
{
    oskit::ui::UITipsView::dismissInView(*view());
}
