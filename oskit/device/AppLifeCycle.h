#pragma once
// The system's side of the app's life: what a test (or the main job) does to the app as a user
// or the system would: send it to the background, bring it back, interrupt it, open it by
// address. Each step is posted to the main queue, so the app hears it there, in order.
#include <any>
#include <string>
#include <vector>

namespace oskit::device {

class AppLifeCycle {
 public:
  // Home button: will resign active, did enter background; the background time starts.
  static void sendToBackground();
  // Back from the background: will enter foreground, did become active.
  static void bringToForeground();
  // An interruption that ends without leaving the foreground (a call declined, a system alert).
  static void interrupt();
  static void endInterruption();
  // Another app opens an address of the app's scheme; the answers of the app are recorded.
  static void openURL(const std::string& url, const std::string& sourceApplication, std::any annotation = {});
  static const std::vector<bool>& openURLAnswers();

  // Forgets the recorded answers (between tests).
  static void reset();
};

}  // namespace oskit::device
