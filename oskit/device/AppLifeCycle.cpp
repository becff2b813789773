/*
 * Each step is a block posted to the main queue, so a caller sees its effect, including the answer
 * to openURL, only once that queue has run it. The recorded answers have no lock and are to be
 * read and cleared on the main thread.
 */
#include "oskit/device/AppLifeCycle.h"

#include "oskit/device/BackgroundTasks.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIApplicationDelegate.h"

namespace oskit::device {

namespace {
ui::UIApplication& app() { return ui::UIApplication::sharedApplication(); }

std::vector<bool>& answers() {
  static std::vector<bool> recorded;
  return recorded;
}
}  // namespace

void AppLifeCycle::sendToBackground() {
  MainQueue::async([] {
    app().resignActive();
    app().enterBackground();
    // Background time starts only if the app really reached that state.
    if (app().applicationState() == ui::UIApplicationState::background)
      BackgroundTasks::shared().applicationDidEnterBackground();
  });
}

void AppLifeCycle::bringToForeground() {
  MainQueue::async([] {
    // The state is read when the block runs, so a return posted right after sendToBackground still
    // finds the app in the background.
    if (app().applicationState() != ui::UIApplicationState::background) return;
    BackgroundTasks::shared().applicationWillEnterForeground();
    app().enterForeground();
    app().becomeActive();
  });
}

void AppLifeCycle::interrupt() {
  MainQueue::async([] { app().resignActive(); });
}

void AppLifeCycle::endInterruption() {
  MainQueue::async([] { app().becomeActive(); });
}

void AppLifeCycle::openURL(const std::string& url, const std::string& sourceApplication, std::any annotation) {
  MainQueue::async([url, sourceApplication, annotation = std::move(annotation)] {
    auto delegate = app().delegate();
    // Without a delegate the answer is false, so each opened address adds exactly one entry.
    answers().push_back(delegate &&
                        delegate->application_openURL_sourceApplication_annotation(app(), url, sourceApplication,
                                                                                   annotation));
  });
}

const std::vector<bool>& AppLifeCycle::openURLAnswers() { return answers(); }

void AppLifeCycle::reset() { answers().clear(); }

}  // namespace oskit::device
