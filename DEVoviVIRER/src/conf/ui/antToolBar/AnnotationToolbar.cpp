/*
 * Sorts ready-made tool buttons into slots by tag and drives the panel that holds them. A press on
 * the handle goes through btnPress and slideAnnotationTool, which shifts the whole strip sideways,
 * to operateTool, which attaches or detaches the panel views and records the result in
 * hiddenToolBar_. That flag decides the direction of the next slide. Sizes come from the bundle's
 * pictures, and layoutViews has to run once the strip has its frame, since the frames given at
 * creation are provisional.
 */
#include "DEVoviVIRER/src/conf/ui/antToolBar/AnnotationToolbar.h"

#include "DEVoviVIRER/src/conf/ui/api/DEVoviVIRERBundle.h"
#include "oskit/ui/UITapGestureRecognizer.h"
#include "oskit/ui/UITipsView.h"

using oskit::ui::CGRect;
using oskit::ui::CGSize;
using oskit::ui::UIButton;

namespace {
// These values must match the tags set on the buttons passed to initWitBtnArr, as the tag alone
// decides which slot a button fills.
enum AnnotationToolTag : long { kBrushTag = 1, kEraserTag = 2, kPaletteTag = 3, kMoreTag = 6 };

// A picture that can't be loaded counts as zero by zero, so the layout arithmetic still works
// without it.
CGSize pictureSize(const std::string& name) {
  auto picture = DEVoviVIRERBundleImage(name);
  return picture ? picture->size() : CGSize{};
}
}  // namespace

// The strip starts hidden: imageView_ and bg_ are created here but stay out of the view tree until
// operateTool(false) adds them.
std::shared_ptr<AnnotationToolbar> AnnotationToolbar::initWitBtnArr(
    const std::vector<std::shared_ptr<UIButton>>& buttons) {
  auto toolbar = std::make_shared<AnnotationToolbar>();
  toolbar->setBackgroundColor(oskit::ui::UIColor::clearColor());
  toolbar->hiddenToolBar_ = true;

  toolbar->moveBtn_ = std::make_shared<UIButton>(CGRect{{0, 0}, pictureSize("antModule_ic_sidebar_off")});
  toolbar->moveBtn_->setBackgroundImage_forState(DEVoviVIRERBundleImage("antModule_ic_sidebar_off"),
                                                 oskit::ui::UIControlStateSelected);
  toolbar->moveBtn_->setBackgroundImage_forState(DEVoviVIRERBundleImage("antModule_ic_sidebar_on"),
                                                 oskit::ui::UIControlStateNormal);
  // The strip owns the handle and the panel, which hold these handlers. A strong pointer captured
  // there would form a cycle and keep the strip alive.
  std::weak_ptr<AnnotationToolbar> weak = toolbar;
  toolbar->moveBtn_->addTarget_action_forControlEvents(
      [weak](oskit::ui::UIControl&) {
        if (auto self = weak.lock()) self->btnPress();
      },
      oskit::ui::UIControlEventTouchUpInside);
  toolbar->addSubview(toolbar->moveBtn_);

  // Null buttons and unknown tags are skipped; of two buttons with the same tag the later one
  // takes the slot.
  for (const auto& button : buttons) {
    if (!button) continue;
    switch (button->tag()) {
      case kBrushTag:
        toolbar->brushBtn_ = button;
        break;
      case kEraserTag:
        toolbar->eraserBtn_ = button;
        break;
      case kPaletteTag:
        toolbar->setBtn_ = button;
        break;
      case kMoreTag:
        toolbar->moreBtn_ = button;
        break;
      default:
        break;
    }
  }

  const double panelWidth = pictureSize("antModule_ic_annotate_bg").width;
  const CGRect panel{{toolbar->frame().size.width - panelWidth, 0}, {panelWidth, toolbar->frame().size.height}};
  toolbar->imageView_ = std::make_shared<oskit::ui::UIImageView>(panel);
  toolbar->imageView_->setBackgroundColor(
      oskit::ui::UIColor::colorWithRed_green_blue_alpha(128 / 255.0, 138 / 255.0, 135 / 255.0, 0.5));
  toolbar->bg_ = std::make_shared<oskit::ui::UIView>(panel);
  toolbar->bg_->setBackgroundColor(oskit::ui::UIColor::clearColor());
  for (const auto& button : {toolbar->brushBtn_, toolbar->setBtn_, toolbar->eraserBtn_, toolbar->moreBtn_})
    if (button) toolbar->bg_->addSubview(button);
  toolbar->bg_->addGestureRecognizer(
      std::make_shared<oskit::ui::UITapGestureRecognizer>([weak](oskit::ui::UIGestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (self && recognizer.state() == oskit::ui::UIGestureRecognizerState::ended) self->p_bgHandleSingleTap();
      }));
  return toolbar;
}

// Each tool has a fixed slot with a gap of 15 above it: with a tool height of 40 the tops are at
// 15, 70, 125 and 180. A missing button leaves its slot empty and the others stay where they are.
void AnnotationToolbar::layoutViews() {
  const double w = frame().size.width, h = frame().size.height;
  const CGSize panel = pictureSize("antModule_ic_annotate_bg");
  const CGSize handle = pictureSize("antModule_ic_sidebar_on");
  const CGSize tool = pictureSize("antModule_ic_annotate_brush");
  imageView_->setFrame({{w - panel.width, 0}, {panel.width, h}});
  bg_->setFrame({{w - panel.width, 0}, {panel.width, h}});
  moveBtn_->setFrame({{0, h / 2 - handle.height / 2}, handle});
  const double x = (panel.width - tool.width) / 2;
  const std::pair<std::shared_ptr<UIButton>, double> places[] = {{brushBtn_, 15},
                                                                 {setBtn_, tool.height + 30},
                                                                 {eraserBtn_, 2 * tool.height + 45},
                                                                 {moreBtn_, 3 * tool.height + 60}};
  for (const auto& [button, y] : places)
    if (button) button->setFrame({{x, y}, tool});
}

void AnnotationToolbar::slideAnnotationTool(bool hide) {
  // Set before the early return, so the handle's picture matches the requested state even when no
  // slide is needed.
  moveBtn_->setSelected(!hide);
  // The slide is relative to the current frame, so repeating it for the same state would push the
  // strip one more panel width away.
  if (hide == hiddenToolBar_) return;
  const double panelWidth = pictureSize("antModule_ic_annotate_bg").width;
  UIView::animateWithDuration_animations(kSlideSeconds, [this, hide, panelWidth] {
    CGRect moved = frame();
    // With a panel 60 wide and the strip at x 300, hiding moves it to 360 and showing brings it
    // back to 300.
    moved.origin.x += hide ? panelWidth : -panelWidth;
    setFrame(moved);
    operateTool(hide);
  });
}

void AnnotationToolbar::operateTool(bool hide) {
  hiddenToolBar_ = hide;
  if (hide) {
    bg_->removeFromSuperview();
    imageView_->removeFromSuperview();
  } else {
    // The backdrop goes in first so that bg_, which carries the buttons, lies above it and gets
    // the touches.
    addSubview(imageView_);
    addSubview(bg_);
  }
}

void AnnotationToolbar::btnPress() {
  moveBtn_->setSelected(!moveBtn_->isSelected());
  slideAnnotationTool(!hiddenToolBar_);
  // Reads the flag as operateTool left it in the slide, so the delegate hears about hiding and not
  // about showing.
  if (hiddenToolBar_)
    if (auto owner = delegate()) owner->pushAnnotationTool();
}

// Shows the authorization tip only when each tool button is missing or disabled while the handle
// is enabled; one enabled tool is enough to suppress it.
void AnnotationToolbar::p_bgHandleSingleTap() {
  const auto disabled = [](const std::shared_ptr<UIButton>& button) { return !button || !button->isEnabled(); };
  if (!(disabled(setBtn_) && disabled(eraserBtn_) && disabled(moreBtn_) && disabled(brushBtn_) &&
        moveBtn_->isEnabled()))
    return;
  // The tip is placed two levels up, outside the strip and its parent; without such a view nothing
  // is shown.
  UIView* host = superview() ? superview()->superview() : nullptr;
  if (host)
    oskit::ui::UITipsView::presentInView(*host, oskit::ui::UITipsKind::message,
                                         DEVoviVIRERBundleText("ant_msg_authorized_by"));
}
