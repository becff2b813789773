/*
 * Works the conference screen through its own controls: it finds the presented controllers from
 * the key window, taps through UITestDriver and waits with AppWait until the screen has reached
 * the state asked for. No state is kept between calls; the container is looked up anew, and the
 * panels and the video area are reached from it. Work in a side panel opens it, waits for it to
 * settle, acts and then closes it. Waits inside one operation each get the full bound, so an
 * operation can take several times the bound it was given.
 */
#include "ZULPro/app/ConferenceScreen.h"

#include <functional>

#include "DEVoviVIRER/src/conf/ui/antToolBar/AnnotateBarMgr.h"
#include "DEVoviVIRER/src/conf/ui/antToolBar/TBSegmentedPicker.h"
#include "DEVoviVIRER/src/conf/ui/api/DEVoviVIRERBundle.h"
#include "DEVoviVIRER/src/conf/ui/set/ConfSetMainViewController.h"
#include "DEVoviVIRER/src/conf/ui/vc/ActionView.h"
#include "DEVoviVIRER/src/conf/ui/vc/ConfMenuContext.h"
#include "DEVoviVIRER/src/conf/ui/vc/ConferenceViewController.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBLandscapeNavigationController.h"
#include "DEVoviVIRER/src/conf/ui/vc/TBRevealViewController.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoContainerView.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoManager.h"
#include "DEVoviVIRER/src/conf/ui/video/KVideoUserModel.h"
#include "DEVoviVIRER/src/conf/ui/video/VSupportView.h"
#include "DEVoviVIRER/src/conf/ui/video/VideoSubscribeTableView.h"
#include "DEVoviVIRER/src/conf/ui/video/VideoSubscribeViewController.h"
#include "ZAVudeRIV/src/conf/core/ant/view/ShareDataBoardView.h"
#include "ZAVudeRIV/src/conf/core/ant/view/ShareDataContainer.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConfUsersContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/view/ConfUserListTableView.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/view/MemberCell.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/AntMenuItemsModule.h"
#include "ZAVudeRIV/src/conf/sdk/impl/ConfMenuItemsModule.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfToolbarModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfUserlistModuleKitImpl.h"
#include "ZULPro/app/AppWait.h"
#include "oskit/foundation/RunLoop.h"
#include "oskit/ui/UIAlertAction.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImagePickerController.h"
#include "oskit/ui/UISwitch.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIWindow.h"

using oskit::ui::UITestDriver;

// Named after the file: the app's sources are compiled together in batches.
namespace conference_screen {

// The palette's blue and its wide line, as the annotation toolbar numbers them.
constexpr size_t kBlueCell = 3;
constexpr size_t kWideCell = 1;

// The pointer is borrowed from the toolbar's menu context and is null without a toolbar, so
// callers test it and fetch it again for each operation.
ConfMenuItemsModule* menuItems() {
    TBUIConfToolbarModuleKitImpl* toolbar = ZAVudeRiv::shareInstance().confToolbarModuleKit();
    return toolbar ? toolbar->confMenuContext().get() : nullptr;
}

// The local user's roster entry, found by comparing each uid with the engine's own. Null when the
// roster or the engine is absent, and also while the roster does not list this user.
std::shared_ptr<TBUserInfo> ownEntry() {
    TBUIConfUserlistModuleKitImpl* roster = ZAVudeRiv::shareInstance().confUserlistModuleKit();
    ConfContext* context = ZAVudeRiv::shareInstance().confUIbuiness().confContext();
    ITbConfBusiness* engine = context ? context->confModule().getConfBsl() : nullptr;
    if (!roster || !engine) return nullptr;
    for (const auto& user : roster->confUsersContext().confUserArr())
        if (user && user->uid == engine->GetMyUid()) return user;
    return nullptr;
}

// A missing or disabled button counts as not tapped, so callers can pass on the result as their
// own failure.
bool tapped(const std::shared_ptr<oskit::ui::UIButton>& button) {
    return button && button->isEnabled() && UITestDriver::tap(*button);
}

// The first page of a side panel's navigation stack, when it is of the type.
template <class Page>
Page* rootOfSidePanel(const std::shared_ptr<oskit::ui::UIViewController>& side) {
    // Only the bottom page of the stack is looked at, so the panel is still found while another
    // page is pushed over it.
    auto* pages = dynamic_cast<TBLandscapeNavigationController*>(side.get());
    return pages && !pages->viewControllers().empty() ? dynamic_cast<Page*>(pages->viewControllers().front().get())
                                                      : nullptr;
}

}  // namespace conference_screen

using namespace conference_screen;

bool ConferenceScreen::await(const std::function<bool()>& done, Bound bound) {
    return AppWait::until(done, bound);
}

// Follows the chain of presented controllers to its end, so an alert or picker over the conference
// is what comes back, not the conference itself.
std::shared_ptr<oskit::ui::UIViewController> ConferenceScreen::topmost() {
    oskit::ui::UIWindow* window = oskit::ui::UIApplication::sharedApplication().keyWindow();
    std::shared_ptr<oskit::ui::UIViewController> top = window ? window->rootViewController() : nullptr;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    return top;
}

// The search starts at what the root presents, not at the root, and goes on up the chain. An alert
// presented over the conference therefore does not hide it.
TBRevealViewController* ConferenceScreen::container() {
    oskit::ui::UIWindow* window = oskit::ui::UIApplication::sharedApplication().keyWindow();
    std::shared_ptr<oskit::ui::UIViewController> shown =
        window && window->rootViewController() ? window->rootViewController()->presentedViewController() : nullptr;
    for (; shown; shown = shown->presentedViewController())
        if (auto* reveal = dynamic_cast<TBRevealViewController*>(shown.get())) return reveal;
    return nullptr;
}

ConferenceViewController* ConferenceScreen::shown() {
    TBRevealViewController* reveal = container();
    return reveal ? dynamic_cast<ConferenceViewController*>(reveal->frontViewController().get()) : nullptr;
}

bool ConferenceScreen::awaitShown(Bound bound) {
    return await(
        [] {
            ConferenceViewController* screen = shown();
            // The order matters: the view is asked for only once loaded, and container() can be
            // dereferenced because shown() has just found its screen through it.
            return screen && screen->isViewLoaded() && screen->view()->window() != nullptr && !container()->isAnimating();
        },
        bound);
}

ConfSetMainViewController* ConferenceScreen::settingsPanel() {
    TBRevealViewController* reveal = container();
    return reveal ? rootOfSidePanel<ConfSetMainViewController>(reveal->rightViewController()) : nullptr;
}

// The left panel is the container's rear controller, the right one its right controller; both can
// be looked up while closed.
VideoSubscribeViewController* ConferenceScreen::videoPanel() {
    TBRevealViewController* reveal = container();
    return reveal ? rootOfSidePanel<VideoSubscribeViewController>(reveal->rearViewController()) : nullptr;
}

KVideoManager* ConferenceScreen::videoArea() {
    ConferenceViewController* screen = shown();
    return screen ? screen->videoManager() : nullptr;
}

bool ConferenceScreen::askToSpeak() {
    ConfMenuItemsModule* items = menuItems();
    const auto self = ownEntry();
    if (!items || !self) return false;
    // A microphone already on or asked for is success without a tap. After a tap, true only says
    // that the button was pressed, not that speech was granted.
    if (self->IsAudioEnabled() || self->IsAudioReq()) return true;
    return tapped(items->mic());
}

bool ConferenceScreen::raiseHand() {
    ConfMenuItemsModule* items = menuItems();
    return items && tapped(items->handup());
}

bool ConferenceScreen::openVideoPanel(Bound bound) {
    TBRevealViewController* reveal = container();
    ConfMenuItemsModule* items = menuItems();
    if (!reveal || !items) return false;
    // The button is tapped only while the panel is closed; an open panel goes straight to the
    // wait, which also covers one still sliding in.
    if (!reveal->isOpenLeftMenu() && !UITestDriver::tap(*items->video())) return false;
    return awaitPanels([](TBRevealViewController& shown) { return shown.isOpenLeftMenu() && !shown.isAnimating(); },
                       bound);
}

bool ConferenceScreen::openSettingsPanel(Bound bound) {
    TBRevealViewController* reveal = container();
    ConferenceViewController* screen = shown();
    if (!reveal || !screen) return false;
    // The button comes from the conference controller's own menu context, not from menuItems(),
    // which is why this method needs the screen as well as the container.
    if (!reveal->isOpenRightMenu() && !tapped(screen->confMenuContext()->more())) return false;
    return awaitPanels([](TBRevealViewController& shown) { return shown.isOpenRightMenu() && !shown.isAnimating(); },
                       bound);
}

bool ConferenceScreen::closePanels(Bound bound) {
    TBRevealViewController* reveal = container();
    if (!reveal) return false;
    // Both calls toggle, so each is made only for an open panel; on a closed one it would open it.
    if (reveal->isOpenLeftMenu()) reveal->revealToggleAnimated(true);
    if (reveal->isOpenRightMenu()) reveal->rightRevealToggleAnimated(true);
    return awaitPanels(
        [](TBRevealViewController& shown) {
            return !shown.isOpenLeftMenu() && !shown.isOpenRightMenu() && !shown.isAnimating();
        },
        bound);
}

bool ConferenceScreen::awaitPanels(const std::function<bool(TBRevealViewController&)>& done, Bound bound) {
    // Looked up at each turn: the screen may go meanwhile (a sign-out takes it away).
    await(
        [&] {
            TBRevealViewController* reveal = container();
            // A vanished container ends the wait at once instead of using up the bound.
            return !reveal || done(*reveal);
        },
        bound);
    // The wait may have ended because the container went, because the state was reached or because
    // the bound passed. Looking again tells these apart: only a present container in the asked
    // state gives true.
    TBRevealViewController* reveal = container();
    return reveal && done(*reveal);
}

bool ConferenceScreen::turnCameraOn(Bound bound) {
    if (!openVideoPanel(bound)) return false;
    VideoSubscribeViewController* panel = videoPanel();
    const auto& own = panel ? panel->localActionView() : nullptr;
    if (!own) return false;
    // The switch starts on before the camera does: it is turned off and on again, which asks
    // the meeting for the camera.
    auto& camera = *own->swtich();
    // A switch that is already off skips this tap and needs only the next one.
    if (camera.isOn() && !UITestDriver::tap(camera)) return false;
    // The switch is read back after the tap, so one that did not move counts as failure. This
    // tells the switch's position, not that the camera delivers a picture.
    const bool on = UITestDriver::tap(camera) && camera.isOn();
    // Closing stands first in the condition so that the panel is shut even when the switch failed.
    return closePanels(bound) && on;
}

// Reads the current video model directly, so the panel need not be open.
bool ConferenceScreen::listsVideoOf(uint16_t uid) {
    KVideoUserModel* videos = KVideoUserModel::currentInstance();
    if (!videos) return false;
    for (const auto& item : videos->confVideoContext().arrVideoInfo())
        if (item && item->uid() == uid) return true;
    return false;
}

bool ConferenceScreen::watchVideoOf(uint16_t uid, Bound bound) {
    // Expects a uid other than 0, as remotePaneUid() uses 0 for no video.
    if (remotePaneUid() == uid) return true;
    if (!openVideoPanel(bound)) return false;
    VideoSubscribeViewController* panel = videoPanel();
    const auto& list = panel ? panel->videoSubscribeListView() : nullptr;
    if (!list) return false;
    // Lays the list out first, so that the rows counted and tapped below are current.
    list->layoutIfNeeded();
    bool picked = false;
    for (long row = 0; row < list->numberOfRowsInSection(0) && !picked; ++row) {
        const auto& item = list->videoList()[static_cast<std::size_t>(row)];
        if (!item || item->uid() != uid) continue;
        // Scrolls without animation so that the row is in place when its cell is asked for on the
        // next line. A row that yields no cell leaves the pick failed.
        list->scrollToRowAtIndexPath_atScrollPosition_animated({0, row}, oskit::ui::UITableViewScrollPosition::none, false);
        const auto cell = list->cellForRowAtIndexPath({0, row});
        picked = cell && UITestDriver::tap(*cell);
    }
    // True means that the row was tapped and the panel closed; whether the video has reached the
    // pane is for remotePaneUid() to tell.
    return closePanels(bound) && picked;
}

// Gives the pane as it stands, even hidden or given up, unlike remotePaneUid(). The pointer is
// borrowed from the video container.
const oskit::ui::UIView* ConferenceScreen::remotePane() {
    KVideoManager* area = videoArea();
    return area ? area->videoContainer()->remoteSupportView().get() : nullptr;
}

// A uid counts only while the pane exists, has this area as its delegate and is not hidden: a
// hidden pane that still carries uid 7 gives 0.
uint16_t ConferenceScreen::remotePaneUid() {
    KVideoManager* area = videoArea();
    const auto& pane = area ? area->videoContainer()->remoteSupportView() : nullptr;
    // A pane given up keeps its uid but no longer answers to the area.
    return pane && pane->delegate() == area && !pane->isHidden() ? pane->uid() : 0;
}

// Leaves the settings panel open on success, and possibly on failure too, so callers close the
// panels in either case. The page returned belongs to the roster module.
ConfUserListTableView* ConferenceScreen::openParticipantPage(Bound bound) {
    if (!openSettingsPanel(bound)) return nullptr;
    ConfSetMainViewController* panel = settingsPanel();
    if (!panel) return nullptr;
    auto* pages = panel->navigationController();
    // The row is tapped only while the panel itself is on top; when a page is already pushed over
    // it, the wait below checks whether that is the participant page.
    if (pages && pages->topViewController() == panel) {
        panel->tableView()->layoutIfNeeded();
        const auto row = panel->tableView()->cellForRowAtIndexPath({0, ConfSetMainViewController::kUserListRow});
        if (!row || !UITestDriver::tap(*row)) return nullptr;
    }
    TBUIConfUserlistModuleKitImpl* roster = ZAVudeRiv::shareInstance().confUserlistModuleKit();
    ConfUserListTableView* page = nullptr;
    const bool opened = await(
        [&] {
            page = roster ? dynamic_cast<ConfUserListTableView*>(roster->confUserlistView().get()) : nullptr;
            // The roster's view existing is not enough: the page must have been pushed, the
            // transition must be over and the view must be in a window before its rows can be
            // tapped.
            return pages && pages->topViewController() != panel && !pages->isTransitioning() && page && page->window();
        },
        bound);
    // The first visit shows a guide over the page, which any tap puts away.
    if (opened) {
        // The guide is told from the page's own pictures by hanging directly from the window. The
        // tap goes to the window's corner, at point (1, 1).
        if (auto* guide = UITestDriver::findViewOfClass("UIImageView"); guide && guide->superview() == guide->window()) {
            UITestDriver::tapAtPoint(*guide->window(), {1, 1});
        }
    }
    return opened ? page : nullptr;
}

bool ConferenceScreen::tapRowButton(uint16_t uid, bool speech, Bound bound) {
    ConfUserListTableView* page = openParticipantPage(bound);
    if (!page) return false;
    page->layoutIfNeeded();
    bool done = false;
    // The rows follow the roster's members.
    const auto& members = page->members();
    for (long row = 0; row < page->numberOfRowsInSection(0) && !done; ++row) {
        // Row numbers index the members, so rows beyond their end and empty entries are skipped.
        // With uids 4 and 9 listed and 9 wanted, row 0 is passed over and row 1 is tapped, which
        // ends the loop.
        if (static_cast<std::size_t>(row) >= members.size() || !members[row] || members[row]->uid != uid) continue;
        page->scrollToRowAtIndexPath_atScrollPosition_animated({0, row}, oskit::ui::UITableViewScrollPosition::none, false);
        auto* cell = dynamic_cast<MemberCell*>(page->cellForRowAtIndexPath({0, row}).get());
        // The flag chooses between the two buttons of the row; a disabled button gives false, as
        // tapped() refuses it.
        done = cell && tapped(speech ? cell->audioBtn() : cell->videoBtn());
    }
    return closePanels(bound) && done;
}

bool ConferenceScreen::tapEveryonesSpeech(Bound bound) {
    ConfUserListTableView* page = openParticipantPage(bound);
    const bool done = page && tapped(page->allABtn());
    // Runs even when the page did not open, since the settings panel may have been opened on the
    // way.
    return closePanels(bound) && done;
}

bool ConferenceScreen::tapSpeechOf(uint16_t uid, Bound bound) { return tapRowButton(uid, true, bound); }

bool ConferenceScreen::tapVideoOf(uint16_t uid, Bound bound) { return tapRowButton(uid, false, bound); }

template <class Shown>
std::shared_ptr<Shown> ConferenceScreen::awaitOnTop(Bound bound) {
    std::shared_ptr<Shown> shown;
    await(
        [&] {
            // Only the topmost controller is tested, so one of the right type lying under another
            // does not count. The shared pointer keeps the one found alive for the caller even if
            // it is dismissed.
            shown = std::dynamic_pointer_cast<Shown>(topmost());
            return shown != nullptr;
        },
        bound);
    return shown;
}

bool ConferenceScreen::answerAlert(const char* textKey, Bound bound) {
    const auto alert = awaitOnTop<oskit::ui::UIAlertController>(bound);
    if (!alert) return false;
    // The action is matched by the bundle's text for the key, so the key must be the one the
    // alert's button was titled from.
    const std::string title = DEVoviVIRERBundleText(textKey);
    for (const auto& action : alert->actions()) {
        if (action->title() != title) continue;
        alert->performAction(action);
        return true;
    }
    // No action bore the title; the alert is left showing.
    return false;
}

bool ConferenceScreen::sharePicture(const std::shared_ptr<oskit::ui::UIImage>& picture, Bound bound) {
    ConfMenuItemsModule* items = menuItems();
    // The button brings up an alert asking for the source, and the album answer brings up the
    // picker. With a bound of 5 seconds the three waits of this method can add up to 15.
    if (!items || !tapped(items->sharePhoto()) || !answerAlert("ant_title_get_pictures", bound)) return false;
    const auto picker = awaitOnTop<oskit::ui::UIImagePickerController>(bound);
    if (!picker) return false;
    picker->pickImage(picture);
    // The picker no longer being on top ends the operation; it does not show that the picture has
    // reached the shared page.
    return await([] { return std::dynamic_pointer_cast<oskit::ui::UIImagePickerController>(topmost()) == nullptr; },
                 bound);
}

bool ConferenceScreen::drawStroke(Bound bound) {
    ConferenceViewController* screen = shown();
    TBUIAntToolbarModuleKitImpl* toolbar = ZAVudeRiv::shareInstance().antToolbarUIModuleKit();
    TBUIAntModuleKitImpl* annotation = ZAVudeRiv::shareInstance().confUIbuiness().antUIModuleKit();
    AnnotateBarMgr* bar = screen ? screen->annotateBarMgr() : nullptr;
    // Without an annotation view there is no shared page to draw on, so nothing is tapped.
    if (!toolbar || !annotation || !bar || !annotation->annotationView()) return false;
    const auto& items = *toolbar->antMenuItemsModule();
    const auto palette = [&] { return bar->paletteView()->superview() != nullptr; };
    // The button opens and shuts the palette, so it is tapped only when the palette is shut, and
    // the palette is checked again afterwards.
    const auto openPalette = [&] { return palette() || (tapped(items.btnSet()) && palette()); };
    // The pen is taken first (the brush button toggles, so only when not in hand); its palette
    // then gives the colour and the width, each picked in a row of cells.
    if (!items.btnBrush()->isSelected() && !tapped(items.btnBrush())) return false;
    // Taps the middle of a cell: one starting at x 60 and 20 wide is tapped at x 70.
    const auto pick = [](TBSegmentedPicker& picker, size_t cell) {
        const auto rect = picker.rectOfIndex(cell);
        return UITestDriver::tapAtPoint(picker, {rect.origin.x + rect.size.width / 2, rect.origin.y + rect.size.height / 2});
    };
    // The palette is asked for again before the width, in case picking the colour has put it away;
    // if it is still open, the second call does nothing.
    if (!openPalette() || !pick(*bar->colorPicker(), kBlueCell) || !openPalette() || !pick(*bar->widthPicker(), kWideCell))
        return false;
    // Puts a palette that is still open away before the stroke is drawn. The result is not
    // checked.
    if (palette()) tapped(items.btnSet());
    const auto& container = annotation->annotationView();
    // Laid out from the outside in, so that the page has its final size before the points are
    // worked out from it.
    container->layoutIfNeeded();
    container->shareDataBoardView()->layoutIfNeeded();
    const auto& page = container->shareDataBoardView()->currentView();
    if (!page) return false;
    // The stroke's three points are shares of this size: on a page 800 wide and 400 high they are
    // (160, 250), (400, 250) and (640, 250).
    const auto bounds = page->bounds();
    // Below the middle, clear of the toolbar laid over the board's top.
    const double y = bounds.size.height * 5 / 8;
    return UITestDriver::drawStroke(
        *page, {{bounds.size.width * 0.2, y}, {bounds.size.width * 0.5, y}, {bounds.size.width * 0.8, y}});
}

bool ConferenceScreen::leave(bool endForEverybody, Bound bound) {
    return startLeaving(endForEverybody, bound) && await([] { return container() == nullptr; }, bound);
}

bool ConferenceScreen::startLeaving(bool endForEverybody, Bound bound) {
    // The panel is looked up before it is opened, so a screen without one fails with nothing
    // tapped.
    ConfSetMainViewController* panel = settingsPanel();
    if (!panel || !openSettingsPanel(bound)) return false;
    auto* pages = panel->navigationController();
    if (pages && pages->topViewController() != panel) {
        // A page left open over the panel, such as the participant page, covers the leave button.
        // It goes without animation and the panel is laid out at once, so that the button can be
        // tapped right away.
        pages->popToRootViewControllerAnimated(false);
        panel->view()->layoutIfNeeded();
    }
    if (!tapped(panel->exitButton())) return false;
    // A participant confirms; the host closes the meeting or only leaves it.
    const char* answer = "common_sure";
    TBUIConfUserlistModuleKitImpl* roster = ZAVudeRiv::shareInstance().confUserlistModuleKit();
    // Only a host has the choice; for a participant endForEverybody changes nothing and the plain
    // confirmation is given.
    if (roster && roster->isSelfHost())
        answer = endForEverybody ? "menu_close_confH" : "menu_logout_confH";
    // True as soon as the alert's action has been performed; the screen may still be showing then,
    // which is what leave() goes on to wait for.
    return answerAlert(answer, bound);
}
