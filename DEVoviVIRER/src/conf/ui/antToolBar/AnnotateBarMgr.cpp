/*
 * Builds the annotation tools and keeps them in step with the user and the toolbar kit.
 * createAntToolBar comes first, as it makes the strip, palette and more menu; then
 * setAntToolBarWithParent attaches the strip and layoutViews places all three by the parent's
 * size. The palette and the menu enter the view tree when a click opens them, and having a
 * superview is what marks them as open. Clicks and status codes come in through the delegate
 * methods, and palette picks go out to the kit as colour and width codes.
 */
#include "DEVoviVIRER/src/conf/ui/antToolBar/AnnotateBarMgr.h"

#include "DEVoviVIRER/src/conf/ui/api/DEVoviVIRERBundle.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarModuleKitImpl.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"

using oskit::ui::CGRect;
using oskit::ui::CGSize;
using oskit::ui::UIColor;
using oskit::ui::UIView;

namespace {
// Compared with the tags on the buttons the kit creates, so these values must stay equal to the
// ones the kit assigns.
enum AnnotateBarTag : long {
  kBrushTool = 1,
  kEraserTool = 2,
  kPaletteTool = 3,
  kArrowTool = 4,
  kCleanScreenTool = 5,
  kMoreTool = 6
};

// A missing picture counts as zero by zero, so the layout sums below still work without it.
CGSize barPictureSize(const std::string& name) {
  auto picture = DEVoviVIRERBundleImage(name);
  return picture ? picture->size() : CGSize{};
}

TBUIAntToolbarModuleKitImpl* toolbarKit() { return ZAVudeRiv::shareInstance().antToolbarUIModuleKit(); }

// The screen read as landscape: the longer side of a portrait status bar is the width.
CGSize landscapeScreenSize() {
  const CGSize screen = oskit::ui::UIScreen::mainScreen().bounds().size;
  const auto orientation = oskit::ui::UIApplication::sharedApplication().statusBarOrientation();
  const bool portrait = orientation == oskit::ui::UIInterfaceOrientation::portrait ||
                        orientation == oskit::ui::UIInterfaceOrientation::portraitUpsideDown;
  // A portrait screen of 375 by 812 becomes 812 by 375; landscape bounds pass unchanged.
  return portrait ? CGSize{screen.height, screen.width} : screen;
}

// The picture is added first and so lies beneath whatever the caller adds to the view later. It is
// also handed back through the last argument, so that captions can be placed on the picture
// itself.
std::shared_ptr<UIView> clearViewWithBackground(CGRect frame, const std::string& picture,
                                                std::shared_ptr<oskit::ui::UIImageView>* background) {
  auto view = std::make_shared<UIView>(frame);
  view->setBackgroundColor(UIColor::clearColor());
  auto image = DEVoviVIRERBundleImage(picture);
  *background = std::make_shared<oskit::ui::UIImageView>(CGRect{{0, 0}, barPictureSize(picture)});
  (*background)->setImage(image);
  view->addSubview(*background);
  return view;
}

void closeBarView(const std::shared_ptr<UIView>& view) {
  // A null or already closed view is left alone, so callers can close a panel without asking
  // whether it is open.
  if (!view || !view->superview()) return;
  view->removeFromSuperview();
  view->setHidden(true);
}

std::shared_ptr<oskit::ui::UILabel> captionLabel(CGRect frame, const std::string& key) {
  auto label = std::make_shared<oskit::ui::UILabel>(frame);
  label->setText(DEVoviVIRERBundleText(key));
  label->setTextAlignment(oskit::ui::NSTextAlignment::center);
  label->setTextColor(UIColor::whiteColor());
  label->setFont(oskit::ui::UIFont::systemFontOfSize(10));
  return label;
}
}  // namespace

AnnotateBarMgr::AnnotateBarMgr() = default;

// The constructor is private, which rules out make_shared. Creating the object under a shared_ptr
// is what makes weak_from_this usable when the delegates are set.
std::shared_ptr<AnnotateBarMgr> AnnotateBarMgr::init() { return std::shared_ptr<AnnotateBarMgr>(new AnnotateBarMgr()); }

AnnotateBarMgr::~AnnotateBarMgr() {
  if (auto* kit = toolbarKit()) kit->destroyItems();
  // The strip can outlive the manager, since annotateToolbar hands out shared ownership, so its
  // link back is cleared here.
  if (annotationTool_) annotationTool_->setDelegate({});
}

void AnnotateBarMgr::createAntToolBar() {
  std::vector<std::shared_ptr<oskit::ui::UIButton>> buttons;
  // Without a kit the list stays empty: the strip is built with no buttons, and the more menu
  // later gets its captions but no clean-screen or arrow button.
  if (auto* kit = toolbarKit()) buttons = kit->createItems(-1);
  annotationTool_ = AnnotationToolbar::initWitBtnArr(buttons);
  for (const auto& button : buttons) {
    if (button && button->tag() == kCleanScreenTool) cleanScreenButton_ = button;
    if (button && button->tag() == kArrowTool) arrowButton_ = button;
  }
  // The manager owns the strip, so the link back is weak; a strong one would keep both alive for
  // good.
  annotationTool_->setDelegate(weak_from_this());
  // Must follow the creation of the strip, whose frame the palette position is taken from.
  makePalette();
  const CGSize screen = landscapeScreenSize();
  const CGSize handle = barPictureSize("antModule_ic_sidebar_on");
  const CGSize more = barPictureSize("antModule_more_bg");
  // The buttons found above must be set by now, because the menu is filled here, once. The zero
  // height position is provisional; layoutViews sets the real one.
  moreView_ =
      p_moreMenuFrame({{screen.width - annotationTool_->frame().size.width - more.width + handle.width / 2, 0}, more});
}

void AnnotateBarMgr::makePalette() {
  const CGSize screen = landscapeScreenSize();
  const CGSize handle = barPictureSize("antModule_ic_sidebar_on");
  const CGSize palette = barPictureSize("antModule_palette_bg");
  const CGRect toolbar = annotationTool_->frame();
  std::shared_ptr<oskit::ui::UIImageView> background;
  paletteView_ = clearViewWithBackground({{screen.width - toolbar.size.width - palette.width + handle.width / 2,
                                           (screen.height + 44 - toolbar.size.height) / 2},
                                          palette},
                                         "antModule_palette_bg", &background);
  const double w = palette.width, h = palette.height;
  // Insets are shares of the picture width, so they scale with it. A palette of 211 by 140 gives a
  // margin of 10, an inner width of 181 and rows of 40: colours run from 10 to 50 and line widths
  // from 65 to 105.
  const float margin = static_cast<float>(w) * 10 / 211;
  const float row = static_cast<float>(h) / 3.5f;
  const float width = static_cast<float>(w) - static_cast<float>(w) * 30 / 211;
  colorPicker_ = std::make_shared<TBSegmentedPicker>();
  colorPicker_->setNumberOfCompnents(kColorCount);
  colorPicker_->setSpace(5);
  colorPicker_->setFrame({{margin, margin}, {width, row}});
  widthPicker_ = std::make_shared<TBSegmentedPicker>();
  widthPicker_->setNumberOfCompnents(kWidthCount);
  widthPicker_->setSpace(20);
  widthPicker_->setFrame({{margin, row + static_cast<float>(w) * 25 / 211}, {width, row}});
  for (const auto& picker : {colorPicker_, widthPicker_}) {
    picker->setDirection(TBSegmentedPicker::kSideBySide);
    picker->setDelegate(weak_from_this());
    paletteView_->addSubview(picker);
  }
}

// Splits the menu into two equal halves, clean screen on the left and arrow on the right. At a
// width of 211 the margin is 10 and each half 90.5, so the right one starts at 100.5. Buttons go
// on the view and captions on its picture, which keeps the buttons above the captions where they
// overlap.
std::shared_ptr<UIView> AnnotateBarMgr::p_moreMenuFrame(CGRect frame) {
  const CGSize more = barPictureSize("antModule_more_bg");
  std::shared_ptr<oskit::ui::UIImageView> background;
  auto view = clearViewWithBackground(frame, "antModule_more_bg", &background);
  const double w = frame.size.width, h = frame.size.height;
  const float margin = static_cast<float>(w) * 10 / 211;
  const float top = static_cast<float>(w) * 5 / 211;
  const float half = (static_cast<float>(w) - static_cast<float>(w) * 30 / 211) / 2;
  const double captionY = background->frame().size.height / 2;
  if (cleanScreenButton_) {
    cleanScreenButton_->setFrame({{margin, top}, {half, h / 1.5}});
    view->addSubview(cleanScreenButton_);
  }
  background->addSubview(captionLabel({{margin, captionY}, {half, more.height / 2}}, "ant_title_clean_screen"));
  if (arrowButton_) {
    arrowButton_->setFrame({{half + margin, top}, {half, h / 1.5}});
    view->addSubview(arrowButton_);
  }
  background->addSubview(captionLabel({{half + margin, captionY}, {half, more.height / 2}}, "ant_title_direct"));
  return view;
}

void AnnotateBarMgr::setAntToolBarWithParent(const std::shared_ptr<UIView>& parent) {
  parentView_ = parent;
  // Attaches the strip only if it already exists, so a parent set before createAntToolBar has to
  // be set again afterwards.
  if (parent && annotationTool_) parent->addSubview(annotationTool_);
}

void AnnotateBarMgr::layoutViews() {
  auto parent = parentView_.lock();
  if (!parent || !annotationTool_) return;
  const double pw = parent->bounds().size.width, ph = parent->bounds().size.height;
  // A parent without any size hides all three views and keeps their old frames; the next layout
  // with a real size shows and places them again.
  const bool empty = pw == 0 && ph == 0;
  for (const auto& view : {moreView_, paletteView_, std::static_pointer_cast<UIView>(annotationTool_)})
    view->setHidden(empty);
  if (empty) return;
  const CGSize handle = barPictureSize("antModule_ic_sidebar_on");
  const CGSize panel = barPictureSize("antModule_ic_annotate_bg");
  const CGSize tool = barPictureSize("antModule_ic_annotate_brush");
  const CGSize palette = barPictureSize("antModule_palette_bg");
  const CGSize more = barPictureSize("antModule_more_bg");
  const double width = handle.width + panel.width, height = 4 * tool.height + 75;
  // A collapsed strip keeps its full width but is pushed past the right edge until only the handle
  // shows. With a parent 812 wide, a handle of 20 and a panel of 70, x is 722 when open and 792
  // when collapsed.
  const double x = pw - handle.width - (annotationTool_->isHiddenToolBar() ? 0 : panel.width);
  annotationTool_->setFrame({{x, (ph - height) / 2}, {width, height}});
  annotationTool_->layoutViews();
  const CGRect toolbar = annotationTool_->frame();
  // Overlaps the open strip by half a handle: with the widths above and a palette of 211 it spans
  // 521 to 732, while the strip starts at 722. Its top lies 22 points below the top of the strip.
  paletteView_->setFrame({{pw - width - palette.width + handle.width / 2, (ph + 44 - height) / 2}, palette});
  parent->bringSubviewToFront(annotationTool_.get());
  // Raised after the strip, so that an open palette covers it where the two overlap.
  parent->bringSubviewToFront(paletteView_.get());
  // Hangs the menu near the last quarter of the strip. A strip at y 70 with a height of 235 puts
  // it at 70 + 176.25 - 8 = 238.25.
  moreView_->setFrame(
      {{pw - width - more.width + handle.width / 2, toolbar.origin.y + 0.75 * toolbar.size.height - 8}, more});
}

void AnnotateBarMgr::bringAnnotationToFront() {
  if (auto* parent = annotationTool_ ? annotationTool_->superview() : nullptr)
    parent->bringSubviewToFront(annotationTool_.get());
}

void AnnotateBarMgr::setHiddenMoreView() { closeBarView(moreView_); }

void AnnotateBarMgr::setHiddenpaletteView() { closeBarView(paletteView_); }

void AnnotateBarMgr::TBUIAntToolbar_ItemClick(oskit::ui::UIButton& button) {
  switch (button.tag()) {
    case kPaletteTool:
      togglePalette();
      setHiddenMoreView();
      break;
    case kMoreTool:
      // The owner is told before the toggle, so during its callback the menu is still in the state
      // it had before the click.
      if (auto owner = annotationBarDelegate()) owner->annotionBarButton(button);
      toggleMoreView();
      break;
    case kBrushTool:
    case kEraserTool:
      setHiddenpaletteView();
      setHiddenMoreView();
      break;
    // Both buttons sit inside the more menu, so using one closes it.
    case kArrowTool:
    case kCleanScreenTool:
      setHiddenMoreView();
      break;
    default:
      break;
  }
}

void AnnotateBarMgr::togglePalette() {
  // The superview decides, not the hidden flag, because layoutViews changes that flag on closed
  // panels too.
  if (paletteView_->superview()) {
    closeBarView(paletteView_);
    return;
  }
  if (auto parent = parentView_.lock()) {
    parent->addSubview(paletteView_);
    paletteView_->setHidden(false);
  }
}

void AnnotateBarMgr::toggleMoreView() {
  if (moreView_->superview()) {
    closeBarView(moreView_);
    return;
  }
  if (auto* host = annotationTool_->superview()) {
    host->addSubview(moreView_);
    moreView_->setHidden(false);
  }
  // Opening the menu closes the palette, just as a palette click closes the menu, so the two are
  // not open together.
  setHiddenpaletteView();
}

void AnnotateBarMgr::TBUIAntToolbar_ToolbarStatus(uint64_t status) {
  if (!annotationTool_) return;
  switch (status) {
    case kStatusShow:
      annotationTool_->setHidden(false);
      break;
    case kStatusHide:
      annotationTool_->setHidden(true);
      // The panels are siblings of the strip, not its children, so hiding or sliding the strip
      // would leave them on screen.
      setHiddenpaletteView();
      setHiddenMoreView();
      break;
    case kStatusMayAnnotate:
      annotationTool_->slideAnnotationTool(false);
      break;
    case kStatusMayNotAnnotate:
      annotationTool_->slideAnnotationTool(true);
      setHiddenpaletteView();
      setHiddenMoreView();
      break;
    default:
      break;
  }
}

void AnnotateBarMgr::pushAnnotationTool() {
  setHiddenpaletteView();
  setHiddenMoreView();
}

void AnnotateBarMgr::picker_pickedIndex(TBSegmentedPicker&, size_t) {
  setHiddenpaletteView();
  auto* kit = toolbarKit();
  if (!kit) return;
  // Both pickers report here, so both current values are sent whichever one changed. Indexes
  // become codes counted from 1: colour index 2 is sent as 3, green, and an index outside the five
  // falls back to 1, red.
  const size_t colour = colorPicker_->pickedIndex();
  kit->setStrokeColor(colour < kColorCount ? colour + 1 : 1);
  kit->setStrokeWidth(widthPicker_->pickedIndex() == 1 ? 2 : 1);
}

void AnnotateBarMgr::picker_drawInContext_atIndex(TBSegmentedPicker& picker, oskit::ui::CGContext& context,
                                                  size_t index) {
  // The two pickers share this delegate and are told apart by address.
  drawPaletteCell(picker, context, index, &picker == colorPicker_.get());
}

void AnnotateBarMgr::drawPaletteCell(TBSegmentedPicker& picker, oskit::ui::CGContext& context, size_t index,
                                     bool colourPicker) {
  // The order must match the kit's colour codes, since picker_pickedIndex sends the index plus
  // one: red at 0 is code 1, black at 4 is code 5.
  static const UIColor colours[kColorCount] = {UIColor::redColor(), UIColor::colorWithRed_green_blue_alpha(1, 1, 0, 1),
                                               UIColor::greenColor(), UIColor::blueColor(), UIColor::blackColor()};
  static const double widths[kWidthCount] = {2.0, 6.0};
  const CGRect cell = picker.rectOfIndex(index);
  // The outline is clear: the picked cell is not marked.
  context.setStrokeColor(UIColor::clearColor());
  context.setLineWidth(index == picker.pickedIndex() ? 2 : 4);
  context.strokeRect(cell);
  if (colourPicker) {
    if (index >= kColorCount) return;
    context.setFillColor(colours[index]);
    // Inset by 2 points on every side, so a cell of 30 by 40 gets a swatch of 26 by 36.
    context.fillRect({{cell.origin.x + 2, cell.origin.y + 2}, {cell.size.width - 4, cell.size.height - 4}});
    return;
  }
  if (index >= kWidthCount) return;
  // The stroke colour is still clear from the outline above, so without this the sample line would
  // not be seen.
  context.setStrokeColor(UIColor::blackColor());
  context.setLineWidth(widths[index]);
  context.beginPath();
  context.moveToPoint(cell.origin.x + 2, cell.midY());
  context.addLineToPoint(cell.origin.x + cell.size.width - 2, cell.midY());
  context.strokePath();
}
