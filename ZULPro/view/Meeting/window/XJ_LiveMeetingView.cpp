/*
 * Carries one live from start to leave for the views derived from it. A derived view calls
 * startWithCommand, takes the kit with takeKitForTheLive, joins or creates, and builds the video
 * area; from there the kits' reports and the buttons drive it. Some kits hold the view or its
 * video manager as a plain pointer, so p_exitConf has to run before the view dies, and left_ makes
 * its work happen once. _bJoinConf gates the microphone and camera controls, while _bAntViewAdd
 * tells whether the annotation area is on screen.
 */
#include "ZULPro/view/Meeting/window/XJ_LiveMeetingView.h"

#include <set>

#include "ZAVudeRIV/src/conf/sdk/TBAudioModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIConfModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/TBUIVideoModuleKit.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIDocBrowseModuleKitImpl.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIWBModuleKitImpl.h"
#include "ZULPro/view/Meeting/video/XJ_KVideoManager.h"
#include "ZULPro/view/Meeting/window/XJ_AnnotateBarMgr.h"
#include "ZULPro/view/Meeting/window/XJ_AntContainer.h"
#include "ZULPro/view/Meeting/window/XJ_ConfAlertMoudle.h"
#include "ZULPro/view/Meeting/window/XJ_MeetingWindow.h"
#include "oskit/foundation/Localization.h"
#include "oskit/foundation/MainQueue.h"
#include "oskit/ui/UIAlertAction.h"
#include "oskit/ui/UIAlertController.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"
#include "oskit/ui/UIViewController.h"
#include "oskit/ui/UITipsView.h"

using namespace oskit::ui;

namespace {

constexpr const char* kVideoModuleConfig = R"({"supportMuiltVideos":true,"showDisplayname":true})";
// One value serves the video manager and both the source and capture settings of the kit, so that
// they agree.
constexpr uint64_t kResolution640x480 = 2;
constexpr uint64_t kBitrateType = 5;
constexpr double kDocBarHeight = 44;
// Marks the background put into a browser cell, so that a reused cell's old one can be found; no
// other subview of the cell may carry this tag.
constexpr long kCellBackgroundTag = 0x5842;

// Each accessor asks the facade anew and may give null, so its result is tested before use.
TBUIConfModuleKit* confKit() { return ZAVudeRiv::shareInstance().confUIModuleKit(); }
TBUIVideoModuleKit* videoKit() { return ZAVudeRiv::shareInstance().videoUIModuleKit(); }
TBAudioModuleKit* audioKit() { return ZAVudeRiv::shareInstance().audioModuleKit(); }
TBUIWBModuleKitImpl* whiteboardKit() { return ZAVudeRiv::shareInstance().wbUIModuleKit(); }
TBUIDocBrowseModuleKitImpl* docBrowseKit() { return ZAVudeRiv::shareInstance().docbrowseUIModuleKit(); }
TBUIAntToolbarModuleKitImpl* antToolbarKit() { return ZAVudeRiv::shareInstance().antToolbarUIModuleKit(); }

std::shared_ptr<UIButton> customButton(const std::string& picture, CGRect frame)
{
    auto button = UIButton::buttonWithType(UIButtonType::custom);
    button->setFrame(frame);
    if (!picture.empty()) button->setImage_forState(UIImage::imageNamed(picture), UIControlStateNormal);
    return button;
}

}  // namespace

// Stores the command and nothing more: the delegates need shared_from_this, which works only once
// a shared_ptr owns the view, so the rest waits for startWithCommand.
XJ_LiveMeetingView::XJ_LiveMeetingView(const std::string& jsonCmd)
    : UIView(UIScreen::mainScreen().bounds()), _jsonCMD(jsonCmd)
{
}

XJ_LiveMeetingView::~XJ_LiveMeetingView() = default;

void XJ_LiveMeetingView::startWithCommand()
{
    // The view is made for the live window: its strips must be there for the view's controls.
    XJ_MeetingWindow::shareInstance();
    _alertModule = std::make_shared<XJ_ConfAlertMoudle>();
    _alertModule->setDelegate(std::static_pointer_cast<XJ_LiveMeetingView>(shared_from_this()));
    _bJoinConf = false;
    _bAntViewAdd = false;
    // Has to come before the join or create; p_exitConf pairs it with unInitModule.
    if (auto* kit = confKit()) kit->initModule(_jsonCMD);
}

bool XJ_LiveMeetingView::showRefusalToast(int64_t result)
{
    static const char* const kRefusals[] = {
        "加会接口使用错误",
        "参数无效，如会议号、用户名、显示名为空",
        "加会状态错误",
        "请在“设置-隐私”中允许Velqo访问您的相机和麦克风",
    };
    // The result is a one-based index into the table: 4 picks kRefusals[3], the permission text,
    // while 0 and 5 return false and leave the message to the caller. A new text needs the upper
    // bound raised with it.
    if (result < 1 || result > 4) return false;
    showToast(kRefusals[result - 1]);
    // Without camera and microphone the live cannot go on: say so and leave on the answer.
    if (result == kNoMediaPermission) showExitAlert(kRefusals[result - 1]);
    return true;
}

void XJ_LiveMeetingView::showToast(const std::string& text)
{
    UITipsView::presentInView(*this, UITipsKind::message, oskit::L(text));
}

void XJ_LiveMeetingView::showExitAlert(const std::string& message)
{
    auto alert = UIAlertController::alertControllerWithTitle_message_preferredStyle(
        oskit::L("Prompt"), oskit::L(message), UIAlertControllerStyle::alert);
    // A weak reference, so that an alert still on show does not keep the view alive; after the
    // view is gone, OK does nothing.
    std::weak_ptr<XJ_LiveMeetingView> weakSelf = std::static_pointer_cast<XJ_LiveMeetingView>(shared_from_this());
    alert->addAction(UIAlertAction::actionWithTitle_style_handler(oskit::L("OK"), UIAlertActionStyle::cancel,
                                                                  [weakSelf](UIAlertAction&) {
                                                                      if (auto self = weakSelf.lock()) self->exitMeeting();
                                                                  }));
    // On the live window's own controller, an alert of the app's window would lie beneath it; a
    // refusal at creation comes before the window shows the view, so the alert waits a turn.
    oskit::MainQueue::async([alert] {
        // The live window may have closed before this turn comes; the alert is then dropped.
        if (!XJ_MeetingWindow::isMeeting()) return;
        if (auto controller = XJ_MeetingWindow::shareInstance()->rootViewController())
            controller->presentViewController_animated_completion(alert, true, {});
    });
}

// The handler holds the view weakly, so a button that outlives the view does nothing when pressed.
// The cast to UIButton holds because the handler is attached to a UIButton only. Virtual methods
// are reached through base methods such as reducePressed, which calls the derived view's
// windowOprate.
void XJ_LiveMeetingView::bindAction(UIButton& button, void (XJ_LiveMeetingView::*action)(UIButton&))
{
    std::weak_ptr<XJ_LiveMeetingView> weakSelf = std::static_pointer_cast<XJ_LiveMeetingView>(shared_from_this());
    button.addTarget_action_forControlEvents(
        [weakSelf, action](UIControl& sender) {
            if (auto self = weakSelf.lock()) ((*self).*action)(static_cast<UIButton&>(sender));
        },
        UIControlEventTouchUpInside);
}

std::shared_ptr<UILabel> XJ_LiveMeetingView::addStripButton(const std::string& picture, double centerX,
                                                            const std::string& caption,
                                                            void (XJ_LiveMeetingView::*action)(UIButton&))
{
    auto button = UIButton::buttonWithType(UIButtonType::custom);
    button->setFrame({{0, 0}, {50, 50}});
    // The button fills y 0 to 50 and the caption, 20 high around y = 60, follows from 50 to 70.
    // The centre is set after the frame, which gives the size.
    button->setCenter({centerX, 25});
    button->setBackgroundImage_forState(UIImage::imageNamed(picture), UIControlStateNormal);
    button->setAccessibilityLabel(caption);
    bindAction(*button, action);
    XJ_MeetingWindow::addMenuView(button);

    auto label = UIView::create<UILabel>(CGRect{{0, 0}, {80, 20}});
    label->setCenter({centerX, 60});
    label->setText(oskit::L(caption));
    label->setTextColor(UIColor::colorWithWhite_alpha(0.7, 1));
    label->setFont(UIFont::systemFontOfSize(13));
    label->setTextAlignment(NSTextAlignment::center);
    // The captions have a button's width; a longer translation shrinks rather than being cut.
    label->setAdjustsFontSizeToFitWidth(true);
    // At 0.6 the 13-point font goes down to 7.8 points and no further.
    label->setMinimumScaleFactor(0.6);
    XJ_MeetingWindow::addMenuView(label);
    return label;
}

void XJ_LiveMeetingView::addReduceButton()
{
    auto button = UIButton::buttonWithType(UIButtonType::custom);
    // Ends at x = 15 + 40 = 55, clear of the join view's title label, which starts at 70.
    button->setFrame({{15, 22}, {40, 40}});
    button->setBackgroundImage_forState(UIImage::imageNamed("scaleWindow"), UIControlStateNormal);
    button->setAccessibilityLabel("scaleWindow");
    bindAction(*button, &XJ_LiveMeetingView::reducePressed);
    XJ_MeetingWindow::addNavigationItemView(button);
}

// Builds the manager first, since the kits' delegates, the container and the settings all hang on
// it, then the annotation bar. The manager is registered with the conference and video kits as a
// plain pointer, which p_cleanVideoManage takes back before releasing it.
void XJ_LiveMeetingView::videoModuleKitManeger(bool isCreator)
{
    const CGSize size = bounds().size;
    _videoManager = XJ_KVideoManager::initWithFrame({{0, 0}, size});
    _videoManager->setIsCreator(isCreator);
    if (auto* kit = confKit()) kit->setConfRoleDelegate(_videoManager.get());
    addSubview(_videoManager->videoContainer());

    auto self = std::static_pointer_cast<XJ_LiveMeetingView>(shared_from_this());
    if (auto* kit = videoKit()) kit->setVideoModuleConfig(kVideoModuleConfig);
    _videoManager->setVideoResolution(kResolution640x480);
    // Weak, because the view owns the manager and a strong reference back would keep both alive.
    _videoManager->setVideoManagerdelegate(std::weak_ptr<XJ_KVideoManagerDelegate>(self));
    if (auto* kit = videoKit()) {
        kit->setVideoSrcConfig(kResolution640x480);
        kit->setVideoCaputreConfig_BitrateType(kResolution640x480, kBitrateType);
        kit->setTbUIVideoDelegate(_videoManager.get());
    }
    if (isCreator) _videoManager->addLocalVideo();

    _annotateBarMgr = XJ_AnnotateBarMgr::init();
    _annotateBarMgr->setAnnotationBarDelegate(std::weak_ptr<XJ_AnnotationBarDelegate>(self));
    _annotateBarMgr->createAntToolBar();
    if (auto* kit = antToolbarKit()) kit->setAntToolbarDelegate(std::weak_ptr<TBUIAntToolbarDelegate>(_annotateBarMgr));
    // Kept for p_addAntView, which places it when the presenter first shows a shared module.
    if (auto* kit = whiteboardKit()) _antShareBoardView = kit->whiteBoardView();
}

// Shared modules bring the annotation area up. A plain module takes it down unless the change is
// synchronised and documents remain: (5, true, false) keeps the area, while (5, false, false) and
// (5, true, true) remove it. A type in neither set, such as 10, changes nothing.
bool XJ_LiveMeetingView::TbConfNotification_showModule_hasSynchr_closeAllDocs(int64_t aModuleType, bool aSynchr,
                                                                               bool aNoDocLeft)
{
    static const std::set<int64_t> kPlainModules = {0, 1, 5, 6, 7, 8, 9, 11};
    static const std::set<int64_t> kSharedModules = {2, 3, 4, 12};
    if (kPlainModules.count(aModuleType)) {
        if (!aSynchr || aNoDocLeft) p_removeAntView();
    } else if (kSharedModules.count(aModuleType)) {
        p_addAntView();
    }
    return true;
}

void XJ_LiveMeetingView::p_addAntView()
{
    if (_bAntViewAdd) return;
    const CGSize size = bounds().size;
    // The top edge and the height add up to the view's full height, so the area ends at the bottom
    // edge. With a view 700 high and a strip of 100, it would start at 400 and be 300 high.
    const CGRect area{{0, (size.height + XJ_MeetingWindow::kMenuStripHeight) / 2},
                      {size.width, (size.height - XJ_MeetingWindow::kMenuStripHeight) / 2}};
    // The container is built on first use and kept afterwards; removing the area only detaches it.
    if (!_antParentView) {
        _antParentView = UIView::create<XJ_AntContainer>(area);
        _antParentView->setBackgroundColor(UIColor::clearColor());
        if (auto* kit = whiteboardKit()) kit->setWhiteBoardViewParentView(_antParentView);
        _antParentView->setAntView(_antShareBoardView);
        if (_annotateBarMgr) _antParentView->addAntToolbar(_annotateBarMgr);
    }
    addSubview(_antParentView);
    // Set on each showing, as the view's bounds may have changed since the container was built.
    _antParentView->setFrame(area);
    _bAntViewAdd = true;
}

void XJ_LiveMeetingView::p_removeAntView()
{
    // Does nothing when no area is on screen, so p_exitConf can call it in any state.
    if (!_antParentView || !_bAntViewAdd) return;
    if (removesAntToolbarWithArea()) _antParentView->removeAntToolbar();
    _antParentView->removeFromSuperview();
    _bAntViewAdd = false;
}

void XJ_LiveMeetingView::p_cleanVideoManage()
{
    if (!_videoManager) return;
    // The kits hold their delegates as plain pointers: none may outlive the video area.
    if (auto* kit = videoKit(); kit && kit->tbUIVideoDelegate() == _videoManager.get()) kit->setTbUIVideoDelegate(nullptr);
    // The comparison limits the clearing to this view's manager; a delegate that someone else has
    // set since stays in place.
    if (auto* kit = confKit(); kit && kit->confRoleDelegate() == _videoManager.get()) kit->setConfRoleDelegate(nullptr);
    _videoManager->videoContainer()->removeFromSuperview();
    _videoManager.reset();
}

void XJ_LiveMeetingView::p_exitConf()
{
    // The leave may come from an alert, the exit button and the kit's report in any order: the kit
    // is left and released once.
    if (left_) return;
    // Set before the work starts, so that a call coming back in while the kits are being detached
    // returns at once.
    left_ = true;
    // The delegates go before leaveConf, so the kit's reports about this leave no longer reach the
    // view.
    if (auto* kit = confKit()) {
        kit->setConfUIDelegate(nullptr);
        kit->setConfUISYNCDelegate(nullptr);
    }
    if (auto* kit = audioKit()) kit->setAudioUIDelgate(nullptr);
    if (auto* kit = antToolbarKit()) kit->setAntToolbarDelegate({});
    if (auto* kit = docBrowseKit()) {
        kit->setDocInfoDelegate({});
        kit->setDocBrowseDelegate({});
        kit->setDocBrowseCellDelegate({});
    }
    // The alert module keeps the view as its delegate: an alert on show when the live was lost
    // closes the window with its answer.
    if (_annotateBarMgr) _annotateBarMgr->setAnnotationBarDelegate({});
    // The bindings are removed while the manager still exists; p_cleanVideoManage releases it
    // right after.
    if (_videoManager) {
        _videoManager->setVideoManagerdelegate({});
        _videoManager->removeAllBindVideos();
    }
    p_cleanVideoManage();
    // Asks the derived view through the pure virtual removesAntToolbarWithArea, so p_exitConf must
    // not be called from the base destructor.
    p_removeAntView();
    if (_alertModule) _alertModule->destroyToastView();
    // Last, once nothing of the view is registered with the kits, and in this order: leave, then
    // uninitialise.
    if (auto* kit = confKit()) {
        kit->leaveConf(false);
        kit->unInitModule();
    }
}

// If another exit, such as the alert's OK, comes before the queued turn, left_ turns that turn
// into a no-op.
void XJ_LiveMeetingView::p_exitConfAfterKitReport()
{
    std::weak_ptr<XJ_LiveMeetingView> weakSelf = std::static_pointer_cast<XJ_LiveMeetingView>(shared_from_this());
    oskit::MainQueue::async([weakSelf] {
        if (auto self = weakSelf.lock()) self->p_exitConf();
    });
}

void XJ_LiveMeetingView::annotionBarButton(UIButton& button)
{
    // _docBrowseView stays set while the browser is open, so a second press does not stack another
    // one on top.
    if (button.tag() != kMoreItemTag || _docBrowseView) return;
    openDocBrowser();
}

void XJ_LiveMeetingView::openDocBrowser()
{
    const CGSize size = frame().size;
    _docBrowseView = UIView::create<UIView>(CGRect{{0, 0}, size});
    addSubview(_docBrowseView);

    _navgationBarView = UIView::create<UIView>(CGRect{{0, 0}, {size.width, kDocBarHeight}});
    _navgationBarView->layer().contents = UIImage::imageNamed("nav_bg_horizontal");
    _docBrowseView->addSubview(_navgationBarView);
    // Left empty and out of the bar until the kit reports a title in TBUIDocBrowseDocInfo.
    _docTitle = UIView::create<UILabel>();

    // The buttons are laid out from the right edge in steps of 48, a 44-point button and a 4-point
    // gap: at width 375 this one starts at 327 and the delete button at 279.
    _docButton = customButton("docModule_ic_doc_list", {{size.width - 48, 0}, {44, 44}});
    bindAction(*_docButton, &XJ_LiveMeetingView::goToDoc);
    _delButton = customButton("docModule_ic_delete_state", {{size.width - 96, 0}, {44, 44}});
    _delButton->setImage_forState(UIImage::imageNamed("docModule_ic_delete_state_cancel"), UIControlStateSelected);
    bindAction(*_delButton, &XJ_LiveMeetingView::delDoc);
    _colseDocButton = customButton("docModule_ic_back_arrow", {{10, 0}, {44, 44}});
    bindAction(*_colseDocButton, &XJ_LiveMeetingView::closeDoc);
    _navgationBarView->addSubview(_docButton);
    _navgationBarView->addSubview(_delButton);
    _navgationBarView->addSubview(_colseDocButton);

    auto container = UIView::create<UIView>(CGRect{{0, kDocBarHeight}, {size.width, size.height - kDocBarHeight}});
    _docBrowseView->addSubview(container);

    auto* kit = docBrowseKit();
    // Without the kit the bar still stands, and its back arrow closes it.
    if (!kit) return;
    auto self = std::static_pointer_cast<XJ_LiveMeetingView>(shared_from_this());
    // The delegates and the buttons they act on are in place before the kit receives its parent
    // view, so reports made while it builds the browser find them.
    kit->setDocInfoDelegate(std::weak_ptr<TBUIDocBrowseDocInfoDelegate>(self));
    kit->setDocBrowseDelegate(std::weak_ptr<TBUIDocBrowseDelegate>(self));
    kit->setDocBrowseCellDelegate(std::weak_ptr<TBUIDocBrowseCellDelegate>(self));
    _isDeleted = false;
    kit->setDocsBrowseParentView(container);
    if (auto browser = kit->docsBrowseView()) browser->layer().contents = UIImage::imageNamed("bg_ro_browse");
}

// Only the outer view is released. The title and buttons stay referenced until the next opening
// replaces them, and the kit's delegates stay set until p_exitConf, so a late report changes
// controls that are off screen.
void XJ_LiveMeetingView::removeDocBrowser()
{
    if (!_docBrowseView) return;
    _docBrowseView->removeFromSuperview();
    _docBrowseView.reset();
}

void XJ_LiveMeetingView::TBUIDocBrowseDocInfo(const std::string& title)
{
    if (!_docTitle || !_navgationBarView) return;
    const CGSize bar = _navgationBarView->bounds().size;
    _docTitle->setFont(UIFont::fontWithName_size("Arial-BoldMT", 12));
    _docTitle->setTextColor(UIColor::whiteColor());
    _docTitle->setBackgroundColor(UIColor::clearColor());
    _docTitle->setTextAlignment(NSTextAlignment::center);
    // Centred in the bar: at width 375 x is (375 - 100) / 2 = 137.5, and y is 0 because the bar is
    // kDocBarHeight high.
    _docTitle->setFrame({{(bar.width - 100) / 2, (bar.height - kDocBarHeight) / 2}, {100, kDocBarHeight}});
    _docTitle->setText(title);
    _docTitle->setExpectsTruncation(true);
    _navgationBarView->addSubview(_docTitle);
}

void XJ_LiveMeetingView::TBUIDocBrowseDelegate_DelDocsEnable(bool enable)
{
    if (!_delButton) return;
    _delButton->setHidden(!enable);
    // A hidden button cannot be pressed to end delete mode, so its selection and the flag are
    // reset together.
    if (!enable) {
        _delButton->setSelected(false);
        _isDeleted = false;
    }
}

void XJ_LiveMeetingView::TBUIDocBrowseDelegate_DocOrPage(uint64_t which)
{
    if (!_docButton) return;
    // The button leads to the document list, so it is hidden while that list shows; other values
    // leave it as it is.
    if (which == kShowsDocuments) _docButton->setHidden(true);
    else if (which == kShowsPages) _docButton->setHidden(false);
}

void XJ_LiveMeetingView::TBUIDocBrowseDelegate_closeDocByReason(uint64_t reason)
{
    // Reason 0 keeps the browser open.
    if (reason != 0) removeDocBrowser();
}

// Puts a translucent white sheet behind the cell's content, 20 points larger each way: a 100 by
// 140 cell gets 120 by 160, reaching past its right and bottom edges. The loop walks a copy of the
// subviews, since removing one changes the cell's own list.
void XJ_LiveMeetingView::TBUIDocBrowseCellDelegate_setCellStyle(BrowseCollectionViewCell& cell)
{
    const CGSize size = cell.bounds().size;
    auto background = UIView::create<UIView>(CGRect{{0, 0}, {size.width + 20, size.height + 20}});
    background->setBackgroundColor(UIColor::colorWithWhite_alpha(1, 0.3));
    background->setTag(kCellBackgroundTag);
    // Cells are reused: one background each.
    for (const auto& subview : std::vector<UIView::Ptr>(cell.subviews()))
        if (subview->tag() == kCellBackgroundTag) subview->removeFromSuperview();
    // Index 0 puts the sheet beneath the title and the image.
    cell.insertSubview_atIndex(background, 0);
    if (cell.titleLabel()) cell.titleLabel()->setTextColor(UIColor::whiteColor());
    if (cell.imgView()) cell.imgView()->setContentMode(UIViewContentMode::scaleAspectFit);
}

void XJ_LiveMeetingView::goToDoc(UIButton&)
{
    if (auto* kit = docBrowseKit()) kit->showAllDocuments();
}

// The flag and the button's selection start out false together and flip together. The kit receives
// the same call on both presses, whether delete mode is entered or left.
void XJ_LiveMeetingView::delDoc(UIButton& button)
{
    _isDeleted = !_isDeleted;
    button.setSelected(!button.isSelected());
    if (auto* kit = docBrowseKit()) kit->delDocuments();
}

void XJ_LiveMeetingView::closeDoc(UIButton&) { removeDocBrowser(); }

void XJ_LiveMeetingView::audioChanged(UIButton& button)
{
    if (!_bJoinConf) return;
    auto* kit = audioKit();
    if (!kit) return;
    // The state is read from the kit, not remembered here, so a mute made elsewhere, such as on
    // joining as a watcher, is respected. If muted, the press unmutes and the button then shows
    // the closing picture and caption.
    const bool wasMuted = kit->audioInputDeviceMute();
    kit->audioInputDeviceMute(!wasMuted);
    button.setBackgroundImage_forState(UIImage::imageNamed(wasMuted ? "rzcloseAudio" : "rzopenAudio"),
                                       UIControlStateNormal);
    if (closeAudioLabel) closeAudioLabel->setText(wasMuted ? "音频关闭" : "音频开启");
}

void XJ_LiveMeetingView::transformCameraSwitch(UIButton&)
{
    if (!_bJoinConf) return;
    if (auto* kit = videoKit()) kit->switchCamera();
}

// Goes straight to the kit, because takeKitForTheLive gives null while _bJoinConf is set; the
// delegates registered for the first join remain in use.
void XJ_LiveMeetingView::ConfAlertMoudleSink_RejoinConf()
{
    if (auto* kit = confKit()) kit->reJoinConf();
    _bJoinConf = true;
}

void XJ_LiveMeetingView::ConfAlertMoudleSink_WebRejoinConf() { ConfAlertMoudleSink_RejoinConf(); }

// Leaves the live without telling the window; closing it as well takes exitMeeting.
void XJ_LiveMeetingView::ConfAlertMoudleSink_LeaveConf() { p_exitConf(); }

void XJ_LiveMeetingView::ConfAlertMoudleSink_DismissModalViewController(int64_t)
{
    // The alert's button ends the live: leave and close the window, not just detach.
    exitMeeting();
}

void XJ_LiveMeetingView::KVideoManager_ShowTip(uint64_t kind)
{
    if (!_alertModule) return;
    // Kinds 1 and 3 show a tip with their own text, 2 takes the tip away, and other kinds are
    // ignored.
    if (kind == 1) _alertModule->showTipWithParentView_Msg(std::static_pointer_cast<UIView>(shared_from_this()), "您的网络较差，请保障充足的网络带宽");
    else if (kind == 2) _alertModule->dismisseTip();
    else if (kind == 3) _alertModule->showTipWithParentView_Msg(std::static_pointer_cast<UIView>(shared_from_this()), "网络通话质量不佳，已为您切换为语音模式");
}

void XJ_LiveMeetingView::toggleLocalCamera(UIButton& button, const CameraLook& look)
{
    if (!_bJoinConf) return;
    auto* kit = ZAVudeRiv::shareInstance().videoUIModuleKit();
    if (!kit) return;
    // A muted camera is about to turn on: mute true gives turnsOn true, the kit is set to false,
    // and the button takes the pictureWhenOn and captionWhenOn entries.
    const bool turnsOn = kit->videoInputDeviceMute();
    kit->setVideoInputDeviceMute(!turnsOn);
    button.setBackgroundImage_forState(UIImage::imageNamed(turnsOn ? look.pictureWhenOn : look.pictureWhenOff),
                                       UIControlStateNormal);
    if (closeLocalLabel) closeLocalLabel->setText(turnsOn ? look.captionWhenOn : look.captionWhenOff);
}

// Registers the view before the caller joins or creates, so the first report already reaches it. A
// null result, with no kit or already in the live, means that the caller must stop.
TBUIConfModuleKit* XJ_LiveMeetingView::takeKitForTheLive()
{
    if (_bJoinConf) {
        showToast("您已经在会议中");
        return nullptr;
    }
    auto& sdk = ZAVudeRiv::shareInstance();
    auto* kit = sdk.confUIModuleKit();
    if (!kit) return nullptr;
    // The kits get the bare this pointer here; p_exitConf clears it again.
    kit->setConfUIDelegate(this);
    kit->setConfUISYNCDelegate(this);
    if (auto* audio = sdk.audioModuleKit()) audio->setAudioUIDelgate(this);
    return kit;
}
