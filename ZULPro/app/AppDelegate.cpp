#include "ZULPro/app/AppDelegate.h"

#include <typeinfo>
#include <vector>

#include "IMSDK/model/XJConversation.h"
#include "IMSDK/service/XJIM.h"
#include "IMSDK/utilites/XJLog.h"
#include "ZULPro/app/AppBoard_iPhone.h"
#include "ZULPro/app/PushRegistration.h"
#include "ZULPro/app/UpdateCheck.h"
#include "ZULPro/common/LoginModel.h"
#include "ZULPro/common/NavigationBarLook.h"
#include "ZULPro/common/UIViewControllerSwizzling.h"
#include "ZULPro/view/Meeting/ConfWithVc.h"
#include "ZULPro/view/login/LoginBoard_iPhone.h"
#include "ZULPro/view/contants/ChangeDeptController.h"
#include "ZULPro/view/contants/ChatGroupSettingBoard_iPhone.h"
#include "ZULPro/view/contants/ContactsChatBoard.h"
#include "ZULPro/view/contants/groupfiles/GroupResourceBoard_iPhone.h"
#include "ZULPro/view/me/MyDetailBoard_iPhone.h"
#include "ZULPro/view/message/ChatCell_iPhone.h"
#include "ZULPro/view/message/attach/FileSourceBoards.h"
#include "ZULPro/view/message/chat/ChatDetailBoard_iPhone.h"
#include "ZULPro/view/message/chat/SearchChatHistoryController.h"
#include "ZULPro/view/message/keyboard/ExpressionChatInputBoard.h"
#include "oskit/board/Board.h"
#include "oskit/device/CrashReporter.h"
#include "oskit/device/RemoteNotifications.h"
#include "oskit/device/UIDevice.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/foundation/TextPieces.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIImageDownloadCache.h"
#include "oskit/ui/UIScreen.h"

namespace {

// Build constants of the crash-reporting service.
constexpr const char* kCrashReporterAppId = "480116025";
constexpr const char* kCrashReporterChannel = "zulpro";
constexpr const char* kProcessName = "ZULPro";

std::shared_ptr<AppDelegate>& launched()
{
    static std::shared_ptr<AppDelegate> delegate;
    return delegate;
}

// Numeric comparison of dotted system versions ("9.3" < "10.0").
bool systemVersionBelow(const std::string& version)
{
    return UpdateCheck::compareVersion_two(version, oskit::device::UIDevice::currentDevice().systemVersion());
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::current()
{
    return std::dynamic_pointer_cast<AppDelegate>(oskit::ui::UIApplication::sharedApplication().delegate());
}

std::shared_ptr<AppDelegate> AppDelegate::launch()
{
    auto delegate = std::make_shared<AppDelegate>();
    launched() = delegate;
    oskit::ui::UIApplication::sharedApplication().setDelegate(delegate);
    delegate->window_ = std::make_shared<oskit::ui::UIWindow>(oskit::ui::UIScreen::mainScreen().bounds());
    delegate->load();
    return delegate;
}

void AppDelegate::reset()
{
    launched().reset();
}

void AppDelegate::load()
{
    confWithVc_ = std::make_shared<ConfWithVc>();
    ConfWithVc::setApplicationInstance(confWithVc_);
    UIViewControllerSwizzling::install();
    ExpressionChatInputBoard::install();  // the chat input's emoticon board
    installChatScreen();
    registerForRemoteNotification();
    startCrashReporter();
    PushRegistration::registerApp();

    const auto& root = AppBoard_iPhone::sharedInstance();
    window_->setRootViewController(root);
    window_->makeKeyAndVisible();
    oskit::board::Board::setTipsContainer(root->view());
    oskit::ui::UIImageDownloadCache::shared().clearMemory();
    checkUpdate();
    XJLog::LOG_DEBUG(false);
}

void AppDelegate::installChatScreen()
{
    const auto chatOn = [](std::shared_ptr<XJConversation> conversation, bool modal) {
        auto chat = oskit::board::Board::board<ChatDetailBoard_iPhone>();
        chat->setConversation(std::move(conversation));
        chat->setPresentModel(modal);
        return chat;
    };
    // A chat named by a link or a call is presented in a stack of its own; the file screens push one.
    AppBoard_iPhone::setChatBoardMaker([chatOn](auto conversation) { return chatOn(std::move(conversation), true); });
    FileSourceBoards::setChatBoardMaker([chatOn](auto conversation) { return chatOn(std::move(conversation), false); });
    ContactsChatBoard::setMaker([chatOn](auto conversation, const std::string& date) {
        auto chat = chatOn(std::move(conversation), false);
        chat->setDate(date);
        return chat;
    });
    ContactsChatBoard::setConversationRowMaker(
        [](oskit::ui::CGRect frame) { return oskit::board::BoardCell::cell<ChatCell_iPhone>(frame); });
    ChatGroupSettingBoard_iPhone::setFileSpaceMaker([](std::shared_ptr<XJGroup> group) {
        auto files = oskit::board::Board::board<GroupResourceBoard_iPhone>();
        files->setGroup(std::move(group));
        return files;
    });
    MyDetailBoard_iPhone::setDepartmentChooserMaker([](std::shared_ptr<XJUser> user) {
        auto chooser = oskit::board::Board::board<ChangeDeptController>();
        chooser->setUser(std::move(user));
        return chooser;
    });
    ContactsChatBoard::setHistoryMaker([](const std::string& searchText, std::int32_t count, auto results) {
        auto history = std::make_shared<SearchChatHistoryController>();
        history->setSearchString(searchText);
        history->setCount(count);
        history->setResultArray(std::move(results));
        return history;
    });
    // A profile opened from a chat goes back to that chat for "Send messages".
    ContactsChatBoard::setConversationOf([](const oskit::board::Board& board) -> std::shared_ptr<XJConversation> {
        if (typeid(board) != typeid(ChatDetailBoard_iPhone)) return nullptr;
        return static_cast<const ChatDetailBoard_iPhone&>(board).conversation();
    });
}

void AppDelegate::registerForRemoteNotification()
{
    using namespace oskit::device;
    RemoteNotifications& push = RemoteNotifications::shared();
    const unsigned types = UIUserNotificationTypeBadge | UIUserNotificationTypeSound | UIUserNotificationTypeAlert;
    if (systemVersionBelow("8.0")) {
        push.registerForRemoteNotificationTypes(types);
    } else if (systemVersionBelow("10.0")) {
        push.registerForRemoteNotifications();
        push.registerUserNotificationSettings(types);
    } else {
        push.requestAuthorizationWithOptions_completionHandler(types, [](bool, const oskit::ui::NSError*) {});
        push.registerForRemoteNotifications();
    }
}

void AppDelegate::startCrashReporter()
{
    using namespace oskit::device;
    CrashReporterConfig config;
    config.unexpectedTerminationDetection = true;
    config.channel = kCrashReporterChannel;
    config.delegate = weak_from_this();
    CrashReporter& reporter = CrashReporter::shared();
    reporter.startWithAppId_config(kCrashReporterAppId, config);
    reporter.setUserIdentifier("User: " + UIDevice::currentDevice().name());
    reporter.setUserValue_forKey(kProcessName, "Process");
}

void AppDelegate::checkUpdate()
{
    const auto host = oskit::UserDefaults::standard()->stringForKey(UPDATE_HOST_KEY);
    if (!host || host->empty()) return;
    updateCheck_ = UpdateCheck::forRunningApp(UpdateCheck::manifestAddressForHost(*host));
    updateCheck_->checkUpdate();
}

void AppDelegate::application_didRegisterForRemoteNotificationsWithDeviceToken(oskit::ui::UIApplication&,
                                                                               const std::string& deviceToken)
{
    std::string token;
    for (const char c : oskit::device::RemoteNotifications::descriptionOfData(deviceToken)) {
        if (c != ' ' && c != '<' && c != '>') token += c;
    }
    auto defaults = oskit::UserDefaults::standard();
    defaults->setString(DEVICE_TOKEN_KEY, token);
    defaults->synchronize();
    XJIM::registerDeviceToken(token);
}

void AppDelegate::application_didFailToRegisterForRemoteNotificationsWithError(oskit::ui::UIApplication&,
                                                                               const oskit::ui::NSError&)
{
    auto defaults = oskit::UserDefaults::standard();
    defaults->setString(DEVICE_TOKEN_KEY, "");
    defaults->synchronize();
}

void AppDelegate::applicationDidEnterBackground(oskit::ui::UIApplication&)
{
    auto self = weak_from_this();
    bgTask_ = oskit::device::BackgroundTasks::shared().beginBackgroundTaskWithExpirationHandler([self] {
        auto delegate = self.lock();
        if (!delegate || delegate->bgTask_ == oskit::device::UIBackgroundTaskInvalid) return;
        XJIM::getInstance().clientEnterBackground();
        delegate->endBackgroundTask();
    });
    keepAlive_.cancel();
    keepAlive_ = oskit::MainQueue::asyncAfter(BACKGROUND_CHECK_MS, [self] {
        if (auto delegate = self.lock()) delegate->keepAliveCheck();
    });
}

void AppDelegate::keepAliveCheck()
{
    if (bgTask_ == oskit::device::UIBackgroundTaskInvalid) return;
    if (oskit::device::BackgroundTasks::shared().backgroundTimeRemaining() > 0) {
        auto self = weak_from_this();
        keepAlive_ = oskit::MainQueue::asyncAfter(BACKGROUND_CHECK_MS, [self] {
            if (auto delegate = self.lock()) delegate->keepAliveCheck();
        });
        return;
    }
    // The granted time is used up: the connection closes before the system ends the app's work.
    XJIM::getInstance().clientEnterBackground();
    endBackgroundTask();
}

void AppDelegate::endBackgroundTask()
{
    oskit::device::BackgroundTasks::shared().endBackgroundTask(bgTask_);
    bgTask_ = oskit::device::UIBackgroundTaskInvalid;
    keepAlive_.cancel();
}

void AppDelegate::applicationWillEnterForeground(oskit::ui::UIApplication&)
{
    if (bgTask_ != oskit::device::UIBackgroundTaskInvalid) endBackgroundTask();
    XJIM::getInstance().clientEnterForeground();
}

bool AppDelegate::application_openURL_sourceApplication_annotation(oskit::ui::UIApplication&, const std::string& url,
                                                                   const std::string&, const std::any&)
{
    const std::size_t first = url.find('?');
    if (first == std::string::npos) return true;
    const std::size_t second = url.find('?', first + 1);
    applyLoginLink(url.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1));
    return true;
}

void AppDelegate::applyLoginLink(const std::string& query)
{
    loginFromOtherApp_ = true;
    LoginModel& login = *LoginModel::sharedInstance();
    // Login data is taken only while nobody is signed in, and only into the login screen: the
    // saved server changes when the user signs in there, never by the link alone.
    const bool takesLoginData = appIsStart_ && login.userid().value_or("").empty();
    LoginLink link;
    bool hasLoginData = false;
    for (const std::string& pair : oskit::TextPieces::split(query, "&")) {
        const std::size_t equals = pair.find('=');
        const std::string key = pair.substr(0, equals);
        std::optional<std::string> value;
        if (equals != std::string::npos) value = pair.substr(equals + 1, pair.find('=', equals + 1) - equals - 1);
        std::optional<std::string>* field = nullptr;
        if (key == "userid") {
            targetUserID_ = value.value_or("");
            if (appIsStart_ && XJIM::getInstance().isLogined()) AppBoard_iPhone::sharedInstance()->chatToUser(targetUserID_);
        } else if (key == "accout") {
            field = &link.account;
        } else if (key == "password") {
            field = &link.password;
        } else if (key == "domain") {
            field = &link.domain;
        } else if (key == "ip") {
            field = &link.ip;
        } else if (key == "port") {
            field = &link.port;
        }
        if (field != nullptr) {
            *field = value;
            hasLoginData = true;
        }
    }
    if (!takesLoginData || !hasLoginData) return;
    // The login board ends a login under way and forgets the linked user, who is kept for the
    // login the user confirms.
    const std::string target = targetUserID_;
    AppBoard_iPhone::sharedInstance()->presentLoginBoard([link](LoginBoard_iPhone& board) { board.offerLoginLink(link); });
    targetUserID_ = target;
}
