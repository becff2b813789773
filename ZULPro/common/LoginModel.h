#pragma once
// The app's current session: the saved account settings, mirrored from the user defaults, and
// the messaging layer's login info of the running session. Every screen reads the user id, ssid,
// web server and names from here. Used on the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class XJLoginInfo;

namespace oskit::ui {
class UIView;
}

class LoginModel {
public:
    using Text = std::optional<std::string>;

    static std::shared_ptr<LoginModel> sharedInstance();
    // Moves a password an older version left in the clear among the settings into the keychain,
    // under the saved account. Every start calls it before it reads a password.
    static void movePasswordOutOfSettings();

    // Loads every saved setting, applying the defaults of a first launch. The password comes from
    // the keychain item of the saved account; one an older version left among the settings moves there.
    void initData();
    // Makes sure the folder of the per-user databases exists.
    void initDataBasePath();
    // Reloads the settings and rebuilds the watermark, so its text follows the newly loaded names.
    void reloadData();
    // Lays the watermark over the app's window when the login info's switch bit is set and none is
    // shown yet; before the first login nothing is shown.
    void showWaterMarkView();
    void hideWaterMarkView();
    // Opens the app's own database of the signed-in user; keeps it when it is open on that file.
    bool openUserLocalDatabase();
    std::string userLocalDatabasePath() const;

    // After a login was accepted: the login info's values and this model's account name and
    // password become the saved settings (the password in the keychain), then the store is written.
    void saveLoginSettings();
    // At log-out: the user id and the password are forgotten, here and in the store.
    void forgetLogin();
    // After the server accepted a new password: the saved one follows it, so that the next
    // automatic login signs in with it.
    void changePassword(const std::string& password);

    const std::shared_ptr<XJLoginInfo>& loginInfo() const { return loginInfo_; }
    void setLoginInfo(std::shared_ptr<XJLoginInfo> info) { loginInfo_ = std::move(info); }
    const Text& userName() const { return userName_; }
    void setUserName(Text value) { userName_ = std::move(value); }
    const Text& userNameReal() const { return userNameReal_; }
    void setUserNameReal(Text value) { userNameReal_ = std::move(value); }
    const Text& password() const { return password_; }
    void setPassword(Text value) { password_ = std::move(value); }
    const std::string& server_ip() const { return server_ip_; }
    void setServer_ip(std::string value) { server_ip_ = std::move(value); }
    const std::string& server_port() const { return server_port_; }
    void setServer_port(std::string value) { server_port_ = std::move(value); }
    const std::string& domain() const { return domain_; }
    void setDomain(std::string value) { domain_ = std::move(value); }
    const Text& userid() const { return userid_; }
    void setUserid(Text value) { userid_ = std::move(value); }
    const Text& ssid() const { return ssid_; }
    void setSsid(Text value) { ssid_ = std::move(value); }
    std::int64_t profile_edit() const { return profile_edit_; }
    void setProfile_edit(std::int64_t value) { profile_edit_ = value; }
    std::int64_t profile_view() const { return profile_view_; }
    void setProfile_view(std::int64_t value) { profile_view_ = value; }
    std::int64_t msg_ace() const { return msg_ace_; }
    void setMsg_ace(std::int64_t value) { msg_ace_ = value; }
    const Text& webserver() const { return webserver_; }
    void setWebserver(Text value) { webserver_ = std::move(value); }
    const std::shared_ptr<oskit::ui::UIView>& wmView() const { return wmView_; }
    void setWmView(std::shared_ptr<oskit::ui::UIView> view) { wmView_ = std::move(view); }

    // The keychain item that holds the saved password, one per account name.
    static const std::string& passwordKeychainService();

private:
    void loadPassword();

    std::shared_ptr<XJLoginInfo> loginInfo_;
    Text userName_;
    Text userNameReal_;
    Text password_;
    std::string server_ip_;
    std::string server_port_;
    std::string domain_;
    Text userid_;
    Text ssid_;
    std::int64_t profile_edit_ = 0;
    std::int64_t profile_view_ = 0;
    std::int64_t msg_ace_ = 0;
    Text webserver_;
    std::shared_ptr<oskit::ui::UIView> wmView_;
};
