#pragma once
// The app's own floating window for live broadcasts: above the main window, with a navigation
// strip on top and a menu strip at the bottom into which the hosted view puts its controls. It
// hosts one join or host view, shrinks to a draggable 80 x 100 thumbnail and closes when the
// hosted view has left the live. Main thread only.

#include <memory>
#include <string>

#include "ZULPro/view/Meeting/window/XJ_CreateMeetingViewDelegate.h"
#include "ZULPro/view/Meeting/window/XJ_JoinMeetingViewDelegate.h"
#include "oskit/ui/UIGestureRecognizer.h"
#include "oskit/ui/UIWindow.h"

namespace oskit::ui {
class UIPanGestureRecognizer;
}

class XJ_MeetingWindow : public oskit::ui::UIWindow,
                         public XJ_JoinMeetingViewDelegate,
                         public XJ_CreateMeetingViewDelegate,
                         public oskit::ui::UIGestureRecognizerDelegate {
    OSKIT_CLASS(XJ_MeetingWindow, oskit::ui::UIWindow)

public:
    static constexpr oskit::ui::UIWindowLevel kMeetingWindowLevel = 1000;
    static constexpr oskit::ui::UIWindowLevel kNavigationStripLevel = 1001;
    static constexpr oskit::ui::UIWindowLevel kMenuStripLevel = 1002;
    static constexpr double kNavigationStripHeight = 64;
    static constexpr double kMenuStripHeight = 80;
    static constexpr double kReducedWidth = 80;
    static constexpr double kReducedHeight = 100;

    // The first call creates the window over the main screen's bounds, hidden.
    static std::shared_ptr<XJ_MeetingWindow> shareInstance();
    // Whether a meeting window exists; live requests are dropped while it does.
    static bool isMeeting();
    // The strips of the current window; null when there is none.
    static std::shared_ptr<oskit::ui::UIWindow> navigationStripWindow();
    static std::shared_ptr<oskit::ui::UIWindow> menuStripWindow();
    static void addNavigationItemView(const std::shared_ptr<oskit::ui::UIView>& view);
    static void addMenuView(const std::shared_ptr<oskit::ui::UIView>& view);

    explicit XJ_MeetingWindow(oskit::ui::CGRect frame);
    ~XJ_MeetingWindow() override;

    // Takes the meeting once: a second call while a command is kept changes nothing.
    void initWithJsonCmd_view(const std::string& jsonCmd, const std::shared_ptr<oskit::ui::UIView>& view);

    void setReduceWindow(bool reduced);
    bool isReduced() const { return _isreduced; }
    bool isShowedMenu() const { return showedMenu; }
    oskit::ui::CGPoint reducedOrigin() const { return reducedPoint; }
    const std::string& jsonCmd() const { return jsonCmd_; }
    const std::shared_ptr<oskit::ui::UIView>& hostedView() const { return flagView; }
    // Fills the window with the view, animated; filling the window after a reduction puts it back.
    void showView(const std::shared_ptr<oskit::ui::UIView>& view);

    // XJ_JoinMeetingViewDelegate, XJ_CreateMeetingViewDelegate
    void joinMeetingViewReduce() override;
    void joinMeetingExit() override;
    void CreateMeetingViewReduce() override;
    void CreateMeetingViewExit() override;

    // Gesture handlers.
    void clickedWindow(oskit::ui::UIGestureRecognizer& recognizer);
    void handlepanGestureRecognizer(oskit::ui::UIGestureRecognizer& recognizer);
    bool gestureRecognizer_shouldReceiveTouch(oskit::ui::UIGestureRecognizer& recognizer,
                                              oskit::ui::UIView* touchedView) override;

private:
    void attachGestureRecognizers();
    void showReduceWindow();
    void showFillWindow();
    void fadeStrips(bool show);
    void closeMeetingWindow();

    bool showingMenu = false;
    bool showedMenu = true;
    bool _isreduced = false;
    oskit::ui::CGPoint reducedPoint{0, 120};
    oskit::ui::CGPoint centerPointer{};
    double scale_X = 0;
    double scale_Y = 0;
    std::shared_ptr<oskit::ui::UIPanGestureRecognizer> pangestureRec;
    std::string jsonCmd_;
    std::shared_ptr<oskit::ui::UIView> flagView;
    std::shared_ptr<oskit::ui::UIView> reducedFullView;
    oskit::ui::CGRect reducedFullViewFrame{};
};
