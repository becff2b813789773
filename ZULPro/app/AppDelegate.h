#pragma once
// The application delegate: the launch steps, push registration and the device token, the crash
// reporter, the messaging connection kept for a while in the background and reconnected in the
// foreground, and links from other apps that carry login data or a user to chat with. Main thread
// only.

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "oskit/device/BackgroundTasks.h"
#include "oskit/device/CrashReporterDelegate.h"
#include "oskit/foundation/DelayedCall.h"
#include "oskit/ui/UIApplicationDelegate.h"
#include "oskit/ui/UIWindow.h"

class ConfWithVc;
class UpdateCheck;

class AppDelegate : public oskit::ui::UIApplicationDelegate,
                    public oskit::device::CrashReporterDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    static constexpr const char* DEVICE_TOKEN_KEY = "zul_devicetoken";
    // The update server's host, a deployment setting; no check without one.
    static constexpr const char* UPDATE_HOST_KEY = "zulupdate_host";
    // How often the background keep-alive looks at the time the system still grants.
    static constexpr std::int64_t BACKGROUND_CHECK_MS = 5000;

    // The application's delegate when it is an AppDelegate.
    static std::shared_ptr<AppDelegate> current();

    // What the application does at launch: the delegate is set, the window made over the main
    // screen, then the load step runs.
    static std::shared_ptr<AppDelegate> launch();
    // Lets the launched delegate and its window go (at the end of a run, between tests).
    static void reset();
    void load();
    void registerForRemoteNotification();
    void checkUpdate();

    oskit::ui::UIWindow* window() const override { return window_.get(); }

    void applicationDidEnterBackground(oskit::ui::UIApplication& application) override;
    void applicationWillEnterForeground(oskit::ui::UIApplication& application) override;
    void application_didRegisterForRemoteNotificationsWithDeviceToken(oskit::ui::UIApplication& application,
                                                                      const std::string& deviceToken) override;
    void application_didFailToRegisterForRemoteNotificationsWithError(oskit::ui::UIApplication& application,
                                                                      const oskit::ui::NSError& error) override;
    // Always true. Login data fills the login screen; it is used only when the user signs in there.
    bool application_openURL_sourceApplication_annotation(oskit::ui::UIApplication& application, const std::string& url,
                                                          const std::string& sourceApplication,
                                                          const std::any& annotation) override;
    std::string attachmentForException() override { return "This is an attachment"; }

    bool loginFromOtherApp() const { return loginFromOtherApp_; }
    void setLoginFromOtherApp(bool on) { loginFromOtherApp_ = on; }
    bool appIsStart() const { return appIsStart_; }
    void setAppIsStart(bool on) { appIsStart_ = on; }
    const std::string& targetUserID() const { return targetUserID_; }
    void setTargetUserID(std::string userID) { targetUserID_ = std::move(userID); }
    oskit::device::UIBackgroundTaskIdentifier bgTask() const { return bgTask_; }
    // The launch's update check; none when the settings name no update host.
    const std::shared_ptr<UpdateCheck>& updateCheck() const { return updateCheck_; }
    // The one conference glue of the run, made by the load step for the meeting screens.
    const std::shared_ptr<ConfWithVc>& confWithVc() const { return confWithVc_; }

private:
    void startCrashReporter();
    static void installChatScreen();
    void keepAliveCheck();
    void endBackgroundTask();
    void applyLoginLink(const std::string& query);

    std::shared_ptr<oskit::ui::UIWindow> window_;
    std::shared_ptr<ConfWithVc> confWithVc_;
    std::shared_ptr<UpdateCheck> updateCheck_;
    oskit::device::UIBackgroundTaskIdentifier bgTask_ = oskit::device::UIBackgroundTaskInvalid;
    oskit::DelayedCall keepAlive_;
    bool loginFromOtherApp_ = false;
    bool appIsStart_ = false;
    std::string targetUserID_;
};
