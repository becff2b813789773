/*
 * Connects the annotation toolbar and its colour and width palette to the SDK's toolbar kit.
 * createAntToolBar builds both from the kit's buttons and has to run before
 * setAntToolBarWithParent, which attaches only a toolbar that exists. After that layoutViews
 * places them along the parent's right edge. Button clicks and status changes open or close the
 * palette or slide the strip, and a pick in the palette goes back to the kit as stroke settings.
 * Whether the palette is open is read from its having a superview.
 */
#include "ZULPro/view/Meeting/window/XJ_AnnotateBarMgr.h"

#include "DEVoviVIRER/src/conf/ui/antToolBar/AnnotateBarMgr.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarModuleKitImpl.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIImage.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UIScreen.h"

using namespace oskit::ui;

namespace {

constexpr uint64_t kStatusShow = 1, kStatusHide = 2;

TBUIAntToolbarModuleKitImpl* toolbarKit() { return ZAVudeRiv::shareInstance().antToolbarUIModuleKit(); }

// The screen read as landscape, as the conference screen reads it.
CGSize landscapeSize()
{
    // In portrait the sides are swapped, so a 375 × 812 screen is read as 812 × 375; in other
    // orientations the size is used as it is.
    const CGSize screen = UIScreen::mainScreen().bounds().size;
    const auto orientation = UIApplication::sharedApplication().statusBarOrientation();
    const bool portrait = orientation == UIInterfaceOrientation::portrait ||
                          orientation == UIInterfaceOrientation::portraitUpsideDown;
    return portrait ? CGSize{screen.height, screen.width} : screen;
}

}  // namespace

std::shared_ptr<XJ_AnnotateBarMgr> XJ_AnnotateBarMgr::init()
{
    // The object has to be owned by a shared_ptr, because createAntToolBar calls shared_from_this
    // to hand out weak delegates.
    return std::shared_ptr<XJ_AnnotateBarMgr>(new XJ_AnnotateBarMgr());
}

XJ_AnnotateBarMgr::~XJ_AnnotateBarMgr()
{
    if (auto* kit = toolbarKit()) kit->destroyItems();
    if (_annotationTool) _annotationTool->setDelegate({});
}

void XJ_AnnotateBarMgr::createAntToolBar()
{
    std::vector<std::shared_ptr<UIButton>> buttons;
    // Without a kit the list stays empty and the toolbar is built with no buttons.
    if (auto* kit = toolbarKit()) buttons = kit->createItems(-1);
    _annotationTool = XJ_AnnotationToolbar::initWitBtnArr(buttons);
    _annotationTool->setDelegate(std::weak_ptr<TouchEventDelegate>(shared_from_this()));

    const CGSize screen = landscapeSize();
    const CGSize handle = XJ_AnnotationToolbar::pictureSize("antModule_ic_sidebar_on");
    const CGSize palette = XJ_AnnotationToolbar::pictureSize("antModule_palette_bg");
    const CGRect strip = _annotationTool->frame();
    // The palette sits to the left of the strip and overlaps it by half the handle's width. With a
    // screen 812 wide, a strip of 250, a palette of 211 and a handle of 30, x is 812 - 250 - 211 +
    // 15 = 366. The palette is not added to a parent here; togglePalette does that.
    _paletteView = UIView::create<UIView>(CGRect{{screen.width - strip.size.width - palette.width + handle.width / 2,
                                                  (screen.height + 44 - strip.size.height) / 2},
                                                 palette});
    _paletteView->setBackgroundColor(UIColor::clearColor());
    auto background = UIView::create<UIImageView>(CGRect{{0, 0}, palette});
    background->setImage(UIImage::imageNamed("antModule_palette_bg"));
    _paletteView->addSubview(background);

    // The horizontal measures scale with the palette's width: at 211 wide the margin is 10 and
    // each picker is 181 wide, at 422 they are 20 and 362. Each picker takes 1 / 3.5 of the
    // height, which leaves the rest for the gaps.
    const float w = static_cast<float>(palette.width);
    const float row = static_cast<float>(palette.height) / 3.5f;
    const float margin = w * 10 / 211;
    const float width = w - w * 30 / 211;
    _colorPicker = std::make_shared<TBSegmentedPicker>();
    _colorPicker->setNumberOfCompnents(AnnotateBarMgr::kColorCount);
    _colorPicker->setSpace(5);
    _colorPicker->setFrame({{margin, margin}, {width, row}});
    _widthPicker = std::make_shared<TBSegmentedPicker>();
    _widthPicker->setNumberOfCompnents(AnnotateBarMgr::kWidthCount);
    _widthPicker->setSpace(20);
    _widthPicker->setFrame({{margin, row + w * 25 / 211}, {width, row}});
    for (const auto& picker : {_colorPicker, _widthPicker}) {
        picker->setDirection(TBSegmentedPicker::kSideBySide);
        picker->setDelegate(std::weak_ptr<TBSegmentedPickerDelegate>(shared_from_this()));
        _paletteView->addSubview(picker);
    }
}

void XJ_AnnotateBarMgr::setAntToolBarWithParent(const std::shared_ptr<UIView>& parent)
{
    _parentView = parent;
    if (parent && _annotationTool) parent->addSubview(_annotationTool);
}

// Places the strip and the palette from the parent's current size, so it has to run again after
// that size changes. A parent of 0 × 0 hides both views and leaves their frames alone.
void XJ_AnnotateBarMgr::layoutViews()
{
    auto parent = _parentView.lock();
    if (!parent || !_annotationTool) return;
    const CGSize size = parent->bounds().size;
    const bool empty = size.width == 0 && size.height == 0;
    _paletteView->setHidden(empty);
    _annotationTool->setHidden(empty);
    if (empty) return;
    const CGSize handle = XJ_AnnotationToolbar::pictureSize("antModule_ic_sidebar_on");
    const CGSize panel = XJ_AnnotationToolbar::pictureSize("antModule_ic_annotate_bg");
    const CGSize palette = XJ_AnnotationToolbar::pictureSize("antModule_palette_bg");
    const double stripWidth = handle.width + panel.width;
    // A slid-in strip leaves only its handle in view: with a parent 800 wide, a handle of 30 and a
    // panel of 220, x is 770 when slid in and 550 when out. The width stays 250 either way, so the
    // panel then lies beyond the right edge.
    const double x = size.width - handle.width - (_annotationTool->isHiddenToolBar() ? 0 : panel.width);
    const double stripHeight = size.height;
    _annotationTool->setFrame({{x, 0}, {stripWidth, stripHeight}});
    _annotationTool->layoutViews();
    // The strip is as high as the parent, so y always comes to 22. The x is reckoned from the full
    // strip width, even while the panel is slid in.
    _paletteView->setFrame(
        {{size.width - stripWidth - palette.width + handle.width / 2, (size.height + 44 - stripHeight) / 2}, palette});
    parent->bringSubviewToFront(_annotationTool.get());
    // Raised last, so that an open palette lies above the strip it overlaps.
    parent->bringSubviewToFront(_paletteView.get());
}

// Does nothing when the palette is not built yet or already closed, so callers need not check
// first.
void XJ_AnnotateBarMgr::setHiddenpaletteView()
{
    if (!_paletteView || !_paletteView->superview()) return;
    _paletteView->removeFromSuperview();
    _paletteView->setHidden(true);
}

void XJ_AnnotateBarMgr::togglePalette()
{
    // Having a superview means the palette is open, so a second click on the button closes it.
    if (_paletteView->superview()) {
        setHiddenpaletteView();
        return;
    }
    auto parent = _parentView.lock();
    if (!parent) return;
    // The palette opens on the parent's lower edge, wherever the last layout put it.
    CGRect frame = _paletteView->frame();
    frame.origin.y = parent->bounds().size.height - frame.size.height;
    _paletteView->setFrame(frame);
    parent->addSubview(_paletteView);
    _paletteView->setHidden(false);
}

void XJ_AnnotateBarMgr::TBUIAntToolbar_ItemClick(UIButton& button)
{
    // Picking the brush or the eraser closes an open palette, and the more button is passed on to
    // the owner if there is one.
    switch (button.tag()) {
    case XJ_AnnotationToolbar::kBrushTag:
    case XJ_AnnotationToolbar::kEraserTag: setHiddenpaletteView(); break;
    case XJ_AnnotationToolbar::kPaletteTag: togglePalette(); break;
    case XJ_AnnotationToolbar::kMoreTag:
        if (auto owner = annotationBarDelegate()) owner->annotionBarButton(button);
        break;
    default: break;
    }
}

void XJ_AnnotateBarMgr::TBUIAntToolbar_ToolbarStatus(uint64_t status)
{
    // Closes the palette for every status, including values that match none of the cases below.
    setHiddenpaletteView();
    if (!_annotationTool) return;
    if (status == kStatusShow) _annotationTool->setHidden(false);
    else if (status == kStatusHide) _annotationTool->setHidden(true);
    else if (status == kStatusMayAnnotate) _annotationTool->slideAnnotationTool(false);
    else if (status == kStatusMayNotAnnotate) _annotationTool->slideAnnotationTool(true);
}

void XJ_AnnotateBarMgr::pushAnnotationTool() { setHiddenpaletteView(); }

void XJ_AnnotateBarMgr::picker_drawInContext_atIndex(TBSegmentedPicker& picker, CGContext& context, size_t index)
{
    // Both pickers share this delegate, so the picker's address tells whether a colour or a width
    // cell is drawn.
    AnnotateBarMgr::drawPaletteCell(picker, context, index, &picker == _colorPicker.get());
}

void XJ_AnnotateBarMgr::picker_pickedIndex(TBSegmentedPicker&, size_t)
{
    setHiddenpaletteView();
    auto* kit = toolbarKit();
    if (!kit) return;
    // Either pick sends both settings again, read from the two pickers and not from the index
    // passed in.
    const size_t colour = _colorPicker->pickedIndex();
    // The kit's colours count from 1, so index 0 becomes 1 and index 1 becomes 2. For index 0 the
    // unsigned colour - 1 wraps to the largest value, fails the test and gives 1, as does an index
    // past the last colour.
    kit->setStrokeColor(colour - 1 < AnnotateBarMgr::kColorCount - 1 ? colour + 1 : 1);
    kit->setStrokeWidth(_widthPicker->pickedIndex() == 1 ? 2 : 1);
}
