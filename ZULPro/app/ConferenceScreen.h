#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class ConferenceViewController;
class ConfSetMainViewController;
class ConfUserListTableView;
class KVideoManager;
class TBRevealViewController;
class VideoSubscribeViewController;
namespace oskit::ui {
class UIImage;
class UIView;
class UIViewController;
}  // namespace oskit::ui

// The conference screen the app presented over its boards, worked as a user works it: the menu
// bar's buttons, the video panel on the left, the settings panel on the right with its participant
// page, the alerts it asks with, the picture picker and the annotation toolbar. Each operation taps
// and waits on the main run loop until the screen stands still again, within the bound.
class ConferenceScreen {
public:
    using Bound = std::chrono::milliseconds;

    // The screen while it shows; null otherwise.
    static ConferenceViewController* shown();
    // True once the screen is presented and stands still, within the bound.
    static bool awaitShown(Bound bound);

    // The microphone button of the menu bar, tapped when the microphone is neither asked for nor on.
    static bool askToSpeak();
    // The hand button of the menu bar.
    static bool raiseHand();
    // The own camera's switch of the video panel, turned on.
    static bool turnCameraOn(Bound bound);
    // True while the participant's video is open and listed in the video panel.
    static bool listsVideoOf(uint16_t uid);
    // The participant's video picked in the video panel, unless the remote pane shows it already.
    static bool watchVideoOf(uint16_t uid, Bound bound);
    // The uid whose video the remote pane shows; 0 when it shows none.
    static uint16_t remotePaneUid();
    // The remote pane of the video area.
    static const oskit::ui::UIView* remotePane();

    // The host's buttons of the participant page: the one for everybody's speech, and a
    // participant's speech or video. The page is opened in the settings panel and closed again.
    static bool tapEveryonesSpeech(Bound bound);
    static bool tapSpeechOf(uint16_t uid, Bound bound);
    static bool tapVideoOf(uint16_t uid, Bound bound);

    // The picture taken from the album through the menu bar's picture button; true once the
    // picker has gone.
    static bool sharePicture(const std::shared_ptr<oskit::ui::UIImage>& picture, Bound bound);
    // The annotation toolbar's palette gives the blue wide pen, the brush is taken and a stroke is
    // drawn across the shared page.
    static bool drawStroke(Bound bound);

    // The settings panel's leave button and the confirmation's answer: the host's closes the
    // meeting for everybody when asked to; true once the screen has gone.
    static bool leave(bool endForEverybody, Bound bound);
    // The same, true once the answer is given, without waiting for the screen to go.
    static bool startLeaving(bool endForEverybody, Bound bound);

private:
    static TBRevealViewController* container();
    static ConfSetMainViewController* settingsPanel();
    static VideoSubscribeViewController* videoPanel();
    static KVideoManager* videoArea();
    // The view controller shown on top of every other one, alerts included.
    static std::shared_ptr<oskit::ui::UIViewController> topmost();
    // The view controller of the type once it shows on top, within the bound; null otherwise.
    template <class Shown>
    static std::shared_ptr<Shown> awaitOnTop(Bound bound);
    static bool openSettingsPanel(Bound bound);
    static bool openVideoPanel(Bound bound);
    static bool closePanels(Bound bound);
    static ConfUserListTableView* openParticipantPage(Bound bound);
    static bool tapRowButton(uint16_t uid, bool speech, Bound bound);
    // Taps the action of the alert on top whose title is the kit's text of the key.
    static bool answerAlert(const char* textKey, Bound bound);
    static bool await(const std::function<bool()>& done, Bound bound);
    // Waits until the panels of the screen's container stand as asked; false when the screen went.
    static bool awaitPanels(const std::function<bool(TBRevealViewController&)>& done, Bound bound);
};
