/*
 * Runs one live meeting in a window shared by the whole app, from creation to close. The window
 * and its two strips sit in one static record: shareInstance() fills it, initWithJsonCmd_view()
 * hosts a view and shows the window, and closeMeetingWindow() empties it, so that the next
 * shareInstance() builds a new window. The hosted view asks for reduction or exit through the
 * delegate callbacks, while taps and drags arrive through the gesture recognizers. _isreduced and
 * showedMenu change in delayed completions that hold weak pointers, so during an animation they
 * still describe the state before it.
 */
#include "ZULPro/view/Meeting/window/XJ_MeetingWindow.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>

#include "ZULPro/common/AppRootBoard.h"
#include "ZULPro/view/Meeting/window/XJ_CreateMeetingView.h"
#include "ZULPro/view/Meeting/window/XJ_JoinMeetingView.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIPanGestureRecognizer.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UITapGestureRecognizer.h"
#include "oskit/ui/UIViewController.h"

using namespace oskit::ui;

namespace {

// 40 and 50: the distance from the thumbnail's centre to its edges, used to turn an origin into a
// centre and back and to keep a drag on the screen.
constexpr double halfWidth = XJ_MeetingWindow::kReducedWidth / 2;
constexpr double halfHeight = XJ_MeetingWindow::kReducedHeight / 2;
constexpr double kFadeSeconds = 0.3;
constexpr double kResizeSeconds = 0.5;
constexpr double kSnapSeconds = 0.2;
constexpr double kStripsHiddenAlpha = 0.1;

// Owns the window and both strips. The strips are kept here and not in the window, so the static
// accessors reach them without an instance.
struct MeetingWindowShared {
    std::shared_ptr<XJ_MeetingWindow> window;
    std::shared_ptr<UIWindow> navigationStrip;
    std::shared_ptr<UIWindow> menuStrip;
};

MeetingWindowShared& shared()
{
    static MeetingWindowShared state;
    return state;
}

// The strip is visible as soon as it is made; its clear, non-opaque background lets the meeting
// window below show through.
std::shared_ptr<UIWindow> makeStripWindow(CGRect frame, UIWindowLevel level)
{
    auto strip = UIView::create<UIWindow>(frame);
    strip->setBackgroundColor(UIColor::clearColor());
    strip->setOpaque(false);
    strip->setHidden(false);
    strip->setWindowLevel(level);
    return strip;
}

// The views animate at once here; what follows an animation runs when it would have ended, so
// that a fade or a resize is under way for its whole duration.
void afterAnimation(double seconds, std::function<void()> completion)
{
    // Seconds become whole milliseconds, so 0.3 gives 300. The completion runs later on the main
    // queue, when the window may already be closed; callers therefore capture weak pointers and
    // lock them first.
    oskit::MainQueue::asyncAfter(std::llround(seconds * 1000), std::move(completion));
}

// Exactly the class: a view derived from it for another purpose answers to nobody here.
template <class View>
bool isExactly(const UIView& view)
{
    // The string_view makes this a comparison of the names' text, not of two pointers.
    return std::string_view(view.className()) == View::staticClassName();
}

}  // namespace

std::shared_ptr<XJ_MeetingWindow> XJ_MeetingWindow::shareInstance()
{
    auto& state = shared();
    if (!state.window) {
        state.window = UIView::create<XJ_MeetingWindow>(UIScreen::mainScreen().bounds());
        // The recognizers need shared_from_this(), which works once a shared_ptr owns the window,
        // so they are attached after construction and not in the constructor.
        state.window->attachGestureRecognizers();
    }
    return state.window;
}

bool XJ_MeetingWindow::isMeeting() { return shared().window != nullptr; }

std::shared_ptr<UIWindow> XJ_MeetingWindow::navigationStripWindow() { return shared().navigationStrip; }

std::shared_ptr<UIWindow> XJ_MeetingWindow::menuStripWindow() { return shared().menuStrip; }

void XJ_MeetingWindow::addNavigationItemView(const std::shared_ptr<UIView>& view)
{
    // Without a strip, before a window exists or after it has closed, the view is silently
    // dropped.
    if (auto strip = shared().navigationStrip) strip->addSubview(view);
}

void XJ_MeetingWindow::addMenuView(const std::shared_ptr<UIView>& view)
{
    if (auto strip = shared().menuStrip) strip->addSubview(view);
}

// Builds the strips along with the window, unless the record already holds them, and works out
// what the later resizes need. On a 400 x 800 frame the menu strip starts at y = 720, and the
// scales are 80 / 400 = 0.2 and 100 / 800 = 0.125. The frame must not be empty, since both sides
// are divisors.
XJ_MeetingWindow::XJ_MeetingWindow(CGRect frame) : UIWindow(frame)
{
    const double width = frame.size.width;
    const double height = frame.size.height;
    setWindowLevel(kMeetingWindowLevel);
    auto& state = shared();
    if (!state.navigationStrip)
        state.navigationStrip = makeStripWindow({{0, 0}, {width, kNavigationStripHeight}}, kNavigationStripLevel);
    if (!state.menuStrip)
        state.menuStrip =
            makeStripWindow({{0, height - kMenuStripHeight}, {width, kMenuStripHeight}}, kMenuStripLevel);
    // The full-size centre, to which showFillWindow() returns the window after the thumbnail has
    // been moved about.
    centerPointer = {frame.midX(), frame.midY()};
    setBackgroundColor(UIColor::blackColor());
    // The hosted views present their alerts on the window's own controller.
    auto controller = std::make_shared<UIViewController>();
    controller->view()->setBackgroundColor(UIColor::clearColor());
    controller->view()->setOpaque(false);
    setRootViewController(controller);
    scale_X = kReducedWidth / width;
    scale_Y = kReducedHeight / height;
}

XJ_MeetingWindow::~XJ_MeetingWindow() = default;

// The handlers hold the window weakly: it owns its recognizers, and a strong capture would form a
// cycle that keeps it alive after closing.
void XJ_MeetingWindow::attachGestureRecognizers()
{
    auto self = std::static_pointer_cast<XJ_MeetingWindow>(shared_from_this());
    std::weak_ptr<XJ_MeetingWindow> weakSelf = self;
    auto tap = std::make_shared<UITapGestureRecognizer>([weakSelf](UIGestureRecognizer& recognizer) {
        if (auto window = weakSelf.lock()) window->clickedWindow(recognizer);
    });
    tap->setNumberOfTapsRequired(1);
    tap->setNumberOfTouchesRequired(1);
    // The tap only watches: controls in the hosted view still get the same touches.
    tap->setCancelsTouchesInView(false);
    addGestureRecognizer(tap);

    pangestureRec = std::make_shared<UIPanGestureRecognizer>([weakSelf](UIGestureRecognizer& recognizer) {
        if (auto window = weakSelf.lock()) window->handlepanGestureRecognizer(recognizer);
    });
    pangestureRec->setMinimumNumberOfTouches(1);
    // While the window is full size, this delegate refuses touches that land in it, so drags stay
    // with the hosted view. Reducing removes the delegate and filling sets it again.
    pangestureRec->setDelegate(std::weak_ptr<UIGestureRecognizerDelegate>(self));
    addGestureRecognizer(pangestureRec);
}

void XJ_MeetingWindow::initWithJsonCmd_view(const std::string& jsonCmd, const std::shared_ptr<UIView>& view)
{
    // A kept, non-empty command marks the meeting as taken. A null view is refused before anything
    // is stored, so a later call can still succeed.
    if (!jsonCmd_.empty() || !view) return;
    jsonCmd_ = jsonCmd;
    auto self = std::static_pointer_cast<XJ_MeetingWindow>(shared_from_this());
    // The casts are unchecked, so the class must be established first. A view of another class is
    // hosted too, but gets no delegate and cannot reduce or close the window by these callbacks.
    if (isExactly<XJ_JoinMeetingView>(*view))
        std::static_pointer_cast<XJ_JoinMeetingView>(view)->setDelegate(
            std::weak_ptr<XJ_JoinMeetingViewDelegate>(self));
    else if (isExactly<XJ_CreateMeetingView>(*view))
        std::static_pointer_cast<XJ_CreateMeetingView>(view)->setDelegate(
            std::weak_ptr<XJ_CreateMeetingViewDelegate>(self));
    flagView = view;
    addSubview(view);
    setHidden(false);
    // The conversation list answers calls as busy while a live is on.
    if (auto root = AppRootBoard::shared()) root->setIsMultiMediaChat(true);
}

void XJ_MeetingWindow::joinMeetingViewReduce() { setReduceWindow(true); }

void XJ_MeetingWindow::CreateMeetingViewReduce() { setReduceWindow(true); }

void XJ_MeetingWindow::joinMeetingExit() { closeMeetingWindow(); }

void XJ_MeetingWindow::CreateMeetingViewExit() { closeMeetingWindow(); }

// _isreduced flips when the resize has run its half second, so until then a request is compared
// with the old state.
void XJ_MeetingWindow::setReduceWindow(bool reduced)
{
    if (reduced == _isreduced) return;
    if (reduced) showReduceWindow();
    else showFillWindow();
}

void XJ_MeetingWindow::showView(const std::shared_ptr<UIView>& view)
{
    if (!view) return;
    // The frame is noted before the view grows, as showFillWindow() needs the original one to put
    // it back.
    reducedFullViewFrame = view->frame();
    reducedFullView = view;
    const CGRect full = bounds();
    UIView::animateWithDuration_animations(kFadeSeconds, [view, full] { view->setFrame(full); });
}

// A tap on the thumbnail restores the window; at full size it toggles the strips. showingMenu
// drops taps that come during a fade, so two fades never overlap.
void XJ_MeetingWindow::clickedWindow(UIGestureRecognizer&)
{
    if (_isreduced) {
        setReduceWindow(false);
        return;
    }
    if (showingMenu) return;
    showingMenu = true;
    fadeStrips(!showedMenu);
}

// Showing and hiding need opposite orders: a strip is unhidden before it fades in, but hidden
// after it has faded out, or the fade would not be seen. The strips are captured weakly, so a
// completion that runs after closing skips those already released.
void XJ_MeetingWindow::fadeStrips(bool show)
{
    auto& state = shared();
    std::weak_ptr<UIWindow> navigation = state.navigationStrip;
    std::weak_ptr<UIWindow> menu = state.menuStrip;
    std::weak_ptr<XJ_MeetingWindow> weakSelf = std::static_pointer_cast<XJ_MeetingWindow>(shared_from_this());
    auto eachStrip = [navigation, menu](const std::function<void(UIWindow&)>& step) {
        if (auto strip = navigation.lock()) step(*strip);
        if (auto strip = menu.lock()) step(*strip);
    };
    if (show) {
        eachStrip([](UIWindow& strip) {
            strip.setHidden(false);
            strip.setUserInteractionEnabled(true);
        });
    }
    UIView::animateWithDuration_animations(kFadeSeconds, [eachStrip, show] {
        eachStrip([show](UIWindow& strip) { strip.setAlpha(show ? 1.0 : kStripsHiddenAlpha); });
    });
    afterAnimation(kFadeSeconds, [weakSelf, eachStrip, show] {
        if (!show) {
            eachStrip([](UIWindow& strip) {
                strip.setHidden(true);
                strip.setUserInteractionEnabled(false);
            });
        }
        if (auto window = weakSelf.lock()) {
            window->showedMenu = show;
            window->showingMenu = false;
        }
    });
}

void XJ_MeetingWindow::showReduceWindow()
{
    auto& state = shared();
    if (state.navigationStrip) state.navigationStrip->setHidden(true);
    if (state.menuStrip) state.menuStrip->setHidden(true);
    // Scaling works around the centre, so the wanted top-left corner is converted first: the
    // initial origin (0, 120) gives the centre (40, 170).
    const CGPoint reducedCenter{reducedPoint.x + halfWidth, reducedPoint.y + halfHeight};
    UIView::animateWithDuration_animations(kResizeSeconds, [this, reducedCenter] {
        setTransform(CGAffineTransform::makeScale(scale_X, scale_Y));
        setCenter(reducedCenter);
    });
    std::weak_ptr<XJ_MeetingWindow> weakSelf = std::static_pointer_cast<XJ_MeetingWindow>(shared_from_this());
    afterAnimation(kResizeSeconds, [weakSelf] {
        auto window = weakSelf.lock();
        if (!window) return;
        window->_isreduced = true;
        // With the hosted view deaf to touches, a tap on the thumbnail goes to the window and
        // restores it instead of pressing a scaled-down control.
        if (window->flagView) window->flagView->setUserInteractionEnabled(false);
        // Without a delegate the pan receives every touch, so the thumbnail can be dragged.
        window->pangestureRec->setDelegate({});
    });
}

void XJ_MeetingWindow::showFillWindow()
{
    if (auto* key = UIApplication::sharedApplication().keyWindow()) key->endEditing(true);
    if (!_isreduced) return;
    // Undoes showView(), if it was used, by giving that view its earlier frame while the window
    // grows.
    if (reducedFullView) {
        auto view = reducedFullView;
        const CGRect kept = reducedFullViewFrame;
        UIView::animateWithDuration_animations(kFadeSeconds, [view, kept] { view->setFrame(kept); });
    }
    UIView::animateWithDuration_animations(kResizeSeconds, [this] {
        setTransform(CGAffineTransform{});
        setCenter(centerPointer);
    });
    std::weak_ptr<XJ_MeetingWindow> weakSelf = std::static_pointer_cast<XJ_MeetingWindow>(shared_from_this());
    afterAnimation(kResizeSeconds, [weakSelf] {
        auto window = weakSelf.lock();
        if (!window) return;
        // From here on taps toggle the strips again, and the hosted view and the pan's delegate
        // return to their full-size roles.
        window->_isreduced = false;
        if (window->flagView) window->flagView->setUserInteractionEnabled(true);
        window->pangestureRec->setDelegate(std::weak_ptr<UIGestureRecognizerDelegate>(window));
    });
}

// Moves the thumbnail with the finger and, on release, slides it to the nearer side edge. A failed
// gesture leaves it where it is.
void XJ_MeetingWindow::handlepanGestureRecognizer(UIGestureRecognizer& recognizer)
{
    if (!_isreduced) return;
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    const auto state = recognizer.state();
    if (state != UIGestureRecognizerState::ended && state != UIGestureRecognizerState::failed) {
        UIView* reference = UIApplication::sharedApplication().keyWindow();
        const CGPoint touch = recognizer.locationInView(reference);
        // The centre is held so that the whole thumbnail stays on the screen. On a width of 400, a
        // touch at x = 10 gives 40, and one at 390 gives 360, because 390 + 40 passes the edge.
        double y = std::max(touch.y, halfHeight);
        if (y + halfHeight > screen.height) y = screen.height - halfHeight;
        double x = std::max(touch.x, halfWidth);
        if (x + halfWidth > screen.width) x = screen.width - halfWidth;
        setCenter({x, y});
        return;
    }
    if (state != UIGestureRecognizerState::ended) return;
    const CGPoint current = center();
    // On a width of 400, a centre at 150 goes to 40 and one at 200 or more to 360; the height is
    // kept.
    const double targetX = current.x < screen.width / 2 ? halfWidth : screen.width - halfWidth;
    UIView::animateWithDuration_animations(kSnapSeconds, [this, targetX, current] { setCenter({targetX, current.y}); });
    std::weak_ptr<XJ_MeetingWindow> weakSelf = std::static_pointer_cast<XJ_MeetingWindow>(shared_from_this());
    afterAnimation(kSnapSeconds, [weakSelf, targetX, current] {
        // Stored as an origin, so the next reduction returns here: the centre (360, 300) becomes
        // (320, 250).
        if (auto window = weakSelf.lock()) window->reducedPoint = {targetX - halfWidth, current.y - halfHeight};
    });
}

bool XJ_MeetingWindow::gestureRecognizer_shouldReceiveTouch(UIGestureRecognizer&, UIView* touchedView)
{
    // Refuses touches inside a meeting window; a touch without a view, or on a view in no window,
    // is let through.
    return !(touchedView && touchedView->window() && touchedView->window()->isKindOfClass(staticClassName()));
}

void XJ_MeetingWindow::closeMeetingWindow()
{
    // Clearing the shared record may release the last other reference, so this one keeps the
    // window alive until the method returns.
    auto keep = std::static_pointer_cast<XJ_MeetingWindow>(shared_from_this());
    auto& state = shared();
    // Hidden before release, because someone who got the strip from navigationStripWindow() may
    // still hold it and it would stay on the screen.
    if (state.navigationStrip) state.navigationStrip->setHidden(true);
    state.navigationStrip.reset();
    if (state.menuStrip) state.menuStrip->setHidden(true);
    state.menuStrip.reset();
    if (flagView) {
        // Mirrors the class test of initWithJsonCmd_view(), so the delegate is taken back from the
        // views that were given one.
        if (isExactly<XJ_JoinMeetingView>(*flagView))
            std::static_pointer_cast<XJ_JoinMeetingView>(flagView)->setDelegate({});
        else if (isExactly<XJ_CreateMeetingView>(*flagView))
            std::static_pointer_cast<XJ_CreateMeetingView>(flagView)->setDelegate({});
        flagView->removeFromSuperview();
    }
    // A window created outside shareInstance() must not clear the shared one when it closes.
    if (state.window.get() == this) state.window.reset();
    setHidden(true);
    if (auto root = AppRootBoard::shared()) root->setIsMultiMediaChat(false);
}
