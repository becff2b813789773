#pragma once
// What the application tells the app: life-cycle steps, the push registration's outcome and
// addresses other apps open it with. Every call comes on the main queue.
#include <any>
#include <string>

#include "oskit/ui/NSError.h"

namespace oskit::ui {

class UIApplication;
class UIWindow;

class UIApplicationDelegate {
 public:
  virtual ~UIApplicationDelegate() = default;

  // The app's main window, when the app keeps one.
  virtual UIWindow* window() const { return nullptr; }

  virtual void applicationWillResignActive(UIApplication& application) {}
  virtual void applicationDidEnterBackground(UIApplication& application) {}
  virtual void applicationWillEnterForeground(UIApplication& application) {}
  virtual void applicationDidBecomeActive(UIApplication& application) {}

  // The token is the push service's bytes for this device.
  virtual void application_didRegisterForRemoteNotificationsWithDeviceToken(UIApplication& application,
                                                                            const std::string& deviceToken) {}
  virtual void application_didFailToRegisterForRemoteNotificationsWithError(UIApplication& application,
                                                                            const NSError& error) {}

  // Another app opened an address of this app's scheme; true when the app took it.
  virtual bool application_openURL_sourceApplication_annotation(UIApplication& application, const std::string& url,
                                                                const std::string& sourceApplication,
                                                                const std::any& annotation) {
    return false;
  }
};

}  // namespace oskit::ui
