/*
 * Keeps the account's login details in one shared model and ties them to their storage. initData
 * fills the members from the user defaults and the keychain; saveLoginSettings writes the other
 * way, mostly from loginInfo_, without refreshing the members it does not own. The password goes
 * to the keychain under the user name, so that name has to be known before the password is read or
 * written. The model also shows the watermark and opens the database file that belongs to the
 * current user.
 */
#include "ZULPro/common/LoginModel.h"

#include "IMSDK/model/XJLoginInfo.h"
#include "IMSDK/network/XJSignedInUser.h"
#include "ZULPro/common/WaterMarkView.h"
#include "oskit/board/ActiveRecordDatabase.h"
#include "oskit/foundation/AppFolders.h"
#include "oskit/foundation/FileManager.h"
#include "oskit/foundation/UserDefaults.h"
#include "oskit/security/Keychain.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIApplicationDelegate.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIWindow.h"

namespace {

// These are the keys of values already saved on devices: changing one makes the stored value
// unreachable.
constexpr const char* kUserName = "zulusername";
constexpr const char* kUserNameReal = "zulusername_real";
// Used twice: as the settings key that may still hold a clear password, and as the keychain
// service name.
constexpr const char* kPassword = "zulpassword";
constexpr const char* kUserId = "zuluserid";
constexpr const char* kSsid = "zulssid";
constexpr const char* kProfileEdit = "zulprofile_edit";
constexpr const char* kProfileView = "zulprofile_view";
constexpr const char* kMsgAce = "zulmsg_ace";
constexpr const char* kServerIp = "zulserver_ip";
constexpr const char* kServerPort = "zulserver_port";
constexpr const char* kDomain = "zuldomain";
constexpr const char* kWebServer = "zulwebserver";
constexpr const char* kUserPic = "zuluserpic";

// Applies only when no port is saved.
constexpr const char* kDefaultServerPort = "6661";

// The login info's flag that asks for the watermark.
constexpr std::int64_t kWaterMarkFlag = 0x200;

// The app delegate's window, else the last of the application's windows that covers the screen.
oskit::ui::UIWindow* appWindow()
{
    oskit::ui::UIApplication& application = oskit::ui::UIApplication::sharedApplication();
    if (const auto delegate = application.delegate()) {
        if (oskit::ui::UIWindow* window = delegate->window()) return window;
    }
    const oskit::ui::CGRect screen = oskit::ui::UIScreen::mainScreen().bounds();
    const std::vector<oskit::ui::UIWindow*> windows = application.windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if ((*it)->bounds() == screen) return *it;
    }
    return nullptr;
}

std::string trimmed(const std::string& text)
{
    constexpr const char* blanks = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return "";
    // For "  a b \n" the first kept index is 2 and the last 4, so three characters remain: "a b".
    // Inner blanks stay, and the early return above covers a text made only of blanks.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

void setOrRemove(oskit::UserDefaults& defaults, const std::string& key, const std::optional<std::string>& value)
{
    // An absent value removes the key, so that a value from an earlier login does not linger under
    // the new one.
    if (value) {
        defaults.setString(key, *value);
    } else {
        defaults.removeObjectForKey(key);
    }
}

std::filesystem::path databaseFolder()
{
    return oskit::AppFolders::documents() / "Database";
}

}  // namespace

// Saving, loading and deleting the password all take the service name from here, so they address
// the same keychain entry.
const std::string& LoginModel::passwordKeychainService()
{
    static const std::string service = kPassword;
    return service;
}

std::shared_ptr<LoginModel> LoginModel::sharedInstance()
{
    static const std::shared_ptr<LoginModel> instance = [] {
        auto model = std::make_shared<LoginModel>();
        model->initData();
        model->initDataBasePath();
        return model;
    }();
    return instance;
}

void LoginModel::initData()
{
    const auto defaults = oskit::UserDefaults::standard();
    userName_ = defaults->stringForKey(kUserName);
    userNameReal_ = defaults->stringForKey(kUserNameReal);
    // Must follow userName_, which is the account the password is looked up under.
    loadPassword();
    userid_ = defaults->stringForKey(kUserId);
    ssid_ = defaults->stringForKey(kSsid);
    profile_edit_ = defaults->integerForKey(kProfileEdit);
    profile_view_ = defaults->integerForKey(kProfileView);
    msg_ace_ = defaults->integerForKey(kMsgAce);
    server_ip_ = defaults->stringForKey(kServerIp).value_or("");
    server_port_ = defaults->stringForKey(kServerPort).value_or(kDefaultServerPort);
    // Blanks around a saved domain are dropped on reading; the stored text itself is not changed.
    domain_ = trimmed(defaults->stringForKey(kDomain).value_or(""));
    webserver_ = defaults->stringForKey(kWebServer);
}

// The password is a secret: it lives in the keychain under the account name, never among the
// settings.
void LoginModel::movePasswordOutOfSettings()
{
    const auto defaults = oskit::UserDefaults::standard();
    const auto clear = defaults->stringForKey(kPassword);
    if (!clear) return;
    // The account name comes from the settings, since the clear password was saved beside it
    // there.
    const std::string account = defaults->stringForKey(kUserName).value_or("");
    // The setting is removed only once the keychain has taken the password. After a refused write
    // it stays, and the next load tries again.
    if (oskit::Keychain::setPassword_forService_account(*clear, passwordKeychainService(), account)) {
        defaults->removeObjectForKey(kPassword);
        defaults->synchronize();
    }
}

void LoginModel::loadPassword()
{
    // Moving comes first, so that a password still in the settings is found by the keychain lookup
    // that follows.
    movePasswordOutOfSettings();
    password_ = oskit::Keychain::passwordForService_account(passwordKeychainService(), userName_.value_or(""));
}

void LoginModel::initDataBasePath()
{
    // The folder is made when the model is created, ahead of openUserLocalDatabase opening a file
    // in it.
    oskit::FileManager::createFolder(databaseFolder());
}

void LoginModel::reloadData()
{
    initData();
    // showWaterMarkView returns early while a view exists, so the old one has to go first. The new
    // one then depends on the current loginInfo_, which initData does not touch.
    hideWaterMarkView();
    showWaterMarkView();
}

void LoginModel::showWaterMarkView()
{
    if (wmView_) return;
    // Only the one bit counts: a CFlag of 0x201 shows the watermark, 0x1FF does not.
    if (!loginInfo_ || (loginInfo_->CFlag() & kWaterMarkFlag) == 0) return;
    oskit::ui::UIWindow* window = appWindow();
    // Without a window wmView_ stays empty, so a later call can try again.
    if (!window) return;
    auto view = std::make_shared<WaterMarkView>(oskit::ui::UIScreen::mainScreen().bounds());
    window->addSubview(view);
    wmView_ = std::move(view);
}

void LoginModel::hideWaterMarkView()
{
    if (!wmView_) return;
    wmView_->removeFromSuperview();
    // Emptying wmView_ is what allows showWaterMarkView to build a view again.
    wmView_.reset();
}

std::string LoginModel::userLocalDatabasePath() const
{
    // The signed-in session's own ids where there is one: the saved ones are the last session's
    // (none on a first sign-in) until the app has taken this login in, half a second after it, and
    // what arrives meanwhile (invitations pushed at sign-in) belongs to this user.
    const auto sessionUser = XJSignedInUser::userID().value_or("");
    const auto sessionSsid = XJSignedInUser::SSID().value_or("");
    // Both session ids are needed, and this one choice decides both halves of the name, so a
    // session id is never paired with a saved one.
    const bool signedIn = !sessionUser.empty() && !sessionSsid.empty();
    // Both come from the server's login reply: each may name part of one file, never a folder.
    const std::string name = oskit::FileManager::plainName(signedIn ? sessionUser : userid_.value_or("")) + "@" +
                             oskit::FileManager::plainName(signedIn ? sessionSsid : ssid_.value_or("")) + ".sqlite";
    return (databaseFolder() / name).string();
}

bool LoginModel::openUserLocalDatabase()
{
    auto& database = oskit::board::ActiveRecordDatabase::shared();
    const std::string path = userLocalDatabasePath();
    // A database already open on this user's file is kept, which makes repeated calls cheap. For
    // another path the old file is closed first, so a failed open leaves neither of them in use.
    if (database.isOpen() && database.path() == path) return true;
    database.close();
    return database.open(path);
}

void LoginModel::saveLoginSettings()
{
    const auto defaults = oskit::UserDefaults::standard();
    // A default XJLoginInfo stands in when there is no login info, so the lines below need no null
    // checks.
    const XJLoginInfo empty;
    const XJLoginInfo& info = loginInfo_ ? *loginInfo_ : empty;
    setOrRemove(*defaults, kUserPic, info.PIC());
    defaults->setInteger(kProfileView, info.profile_view());
    defaults->setInteger(kProfileEdit, info.profile_edit());
    setOrRemove(*defaults, kSsid, info.SSID());
    defaults->setInteger(kMsgAce, info.msg_ace());
    // Two names are saved: the model's own userName_, which is also the keychain account, and the
    // one the login info carries. initData reads them back into userName_ and userNameReal_.
    setOrRemove(*defaults, kUserName, userName_);
    setOrRemove(*defaults, kUserNameReal, info.userName());
    // With no password in memory, the keychain entry is left as it is.
    if (password_) {
        oskit::Keychain::setPassword_forService_account(*password_, passwordKeychainService(), userName_.value_or(""));
    }
    defaults->removeObjectForKey(kPassword);
    setOrRemove(*defaults, kUserId, info.userID());
    setOrRemove(*defaults, kWebServer, info.webserver());
    defaults->synchronize();
}

void LoginModel::changePassword(const std::string& password)
{
    password_ = password;
    // Stored under the same account that loadPassword uses, so the next start finds the new
    // password without a call to saveLoginSettings.
    oskit::Keychain::setPassword_forService_account(password, passwordKeychainService(), userName_.value_or(""));
}

void LoginModel::forgetLogin()
{
    const auto defaults = oskit::UserDefaults::standard();
    defaults->removeObjectForKey(kUserId);
    defaults->removeObjectForKey(kPassword);
    // The entry is found by the current userName_, so this has to run before that name changes.
    // The name, SSID and server settings are kept; only the user id and the password are
    // forgotten.
    oskit::Keychain::deletePasswordForService_account(passwordKeychainService(), userName_.value_or(""));
    userid_.reset();
    password_.reset();
    defaults->synchronize();
}
