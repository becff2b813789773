/*
 * Creates the annotation toolbar's buttons and keeps their states consistent. Taps, whether by the
 * user or simulated by the select setters, run through p_menuItemClick, which settles the
 * selections first and then tells the delegate. changeAnnotation, recover and setArrowNotSelect
 * write the states directly, so the delegate hears nothing from them. Buttons exist from
 * createItems until destroyItems; outside that time the state methods find null pointers and do
 * nothing.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/AntMenuItemsModule.h"

#include <array>

#include "ZAVudeRIV/src/conf/core/ant/view/ZAVudeRIVBundleImage.h"

using oskit::ui::CGRect;
using oskit::ui::UIButton;
using oskit::ui::UIColor;
using oskit::ui::UIControlEventTouchUpInside;
using oskit::ui::UIControlStateDisabled;
using oskit::ui::UIControlStateNormal;
using oskit::ui::UIControlStateSelected;

namespace {

struct ColorEntry {
  UIColor pen;
  const char* styleImage;
  const char* brushCheckedImage;
};

// The order is the colour numbering: position 0 holds index 1, red, and position 4 holds index 5,
// black. Reordering the rows would change the colour that a given index means.
const std::array<ColorEntry, 5>& colorTable() {
  static const std::array<ColorEntry, 5> table{{
      {UIColor::redColor(), "antModule_ic_annotate_style_red", "antModule_ic_annotate_brush_checked_red"},
      {UIColor::colorWithRed_green_blue_alpha(1, 1, 0, 1), "antModule_ic_annotate_style_yellow",
       "antModule_ic_annotate_brush_checked_yellow"},
      {UIColor::greenColor(), "antModule_ic_annotate_style_green", "antModule_ic_annotate_brush_checked_green"},
      {UIColor::blueColor(), "antModule_ic_annotate_style_blue", "antModule_ic_annotate_brush_checked_blue"},
      {UIColor::blackColor(), "antModule_ic_annotate_style_black", "antModule_ic_annotate_brush_checked_black"},
  }};
  return table;
}

// Colour indexes outside the five pictures would read past the table: they keep the pictures.
const ColorEntry* colorEntry(uint64_t index) {
  // Index 0 has to be refused before the subtraction, since 0 - 1 wraps round in an unsigned type.
  // So 1 gives the first row, 5 the last, and 0 or 6 null.
  if (index < 1 || index > colorTable().size()) return nullptr;
  return &colorTable()[index - 1];
}

}  // namespace

UIColor AntMenuItemsModule::penColorOfIndex(uint64_t index) {
  const ColorEntry* entry = colorEntry(index);
  return entry ? entry->pen : UIColor::blackColor();
}

// Null picture names leave that state without an image of its own. The frame keeps its default
// origin, and its size comes from the framing picture if that loads.
std::shared_ptr<UIButton> AntMenuItemsModule::makeButton(Tag tag, const Pictures& pictures, bool enabled) {
  auto button = std::make_shared<UIButton>();
  button->setTag(tag);
  if (pictures.normal) button->setImage_forState(ZAVudeRIVBundleImage(pictures.normal), UIControlStateNormal);
  if (pictures.disabled) button->setImage_forState(ZAVudeRIVBundleImage(pictures.disabled), UIControlStateDisabled);
  if (pictures.selected) button->setImage_forState(ZAVudeRIVBundleImage(pictures.selected), UIControlStateSelected);
  CGRect frame;
  if (auto framing = ZAVudeRIVBundleImage(pictures.frame)) frame.size = framing->size();
  button->setFrame(frame);
  button->setEnabled(enabled);
  // shared_from_this needs the module to be owned by a shared_ptr already, so createItems can't be
  // used on a module that lives on the stack.
  button->addTarget_action_forControlEvents(shared_from_this(), &AntMenuItemsModule::p_menuItemClick,
                                            UIControlEventTouchUpInside);
  return button;
}

std::vector<std::shared_ptr<UIButton>> AntMenuItemsModule::createItems(int64_t) {
  // Starts with the red checked picture, in step with the style button's red one below, which
  // matches colour index 1.
  btnBrush_ = makeButton(kBrush,
                         {"antModule_ic_annotate_brush", "antModule_ic_annotate_brush_unavailable",
                          "antModule_ic_annotate_brush_checked_red", "antModule_ic_annotate_brush_unavailable"},
                         false);
  btnEraser_ = makeButton(kEraser,
                          {"antModule_ic_annotate_eraser", "antModule_ic_annotate_eraser_unavailable",
                           "antModule_ic_annotate_eraser_checked", "antModule_ic_annotate_eraser_unavailable"},
                          false);
  btnSet_ = makeButton(kSet,
                       {"antModule_ic_annotate_style_red", "antModule_ic_annotate_style_unavailable", nullptr,
                        "antModule_ic_annotate_style_unavailable"},
                       false);
  btnArrow_ = makeButton(
      kArrow, {"antModule_ic_dir", "antModule_ic_dir", "antModule_ic_dir_checked", "antModule_ic_dir"}, false);
  btnCleanScreen_ =
      makeButton(kCleanScreen, {"antModule_ic_clean", "antModule_ic_clean", nullptr, "antModule_ic_clean"}, false);
  // The one button that starts enabled; the other five wait for changeAnnotation,
  // canReuestAnnotation or a pen tap.
  btnBrowseDocs_ =
      makeButton(kBrowseDocs, {"antModule_ic_meeting_more", nullptr, nullptr, "antModule_ic_meeting_more"}, true);
  return {btnBrush_, btnEraser_, btnSet_, btnArrow_, btnCleanScreen_, btnBrowseDocs_};
}

bool AntMenuItemsModule::destroyItems() {
  // The loop runs over the addresses of the members, so the reset empties the members themselves,
  // and a second call finds nothing left to do.
  for (auto* button : {&btnBrush_, &btnEraser_, &btnSet_, &btnArrow_, &btnCleanScreen_, &btnBrowseDocs_}) {
    if (!*button) continue;
    (*button)->removeAllTargets();
    (*button)->removeFromSuperview();
    button->reset();
  }
  return true;
}

void AntMenuItemsModule::setBtnColor(uint64_t colorIndex) {
  const ColorEntry* entry = colorEntry(colorIndex);
  if (btnSet_ && entry) btnSet_->setImage_forState(ZAVudeRIVBundleImage(entry->styleImage), UIControlStateNormal);
}

// Replaces the picture for the selected state alone, so a pen that isn't selected looks the same
// until it is tapped.
void AntMenuItemsModule::brushBtnColor(uint64_t colorIndex) {
  const ColorEntry* entry = colorEntry(colorIndex);
  if (btnBrush_ && entry)
    btnBrush_->setImage_forState(ZAVudeRIVBundleImage(entry->brushCheckedImage), UIControlStateSelected);
}

void AntMenuItemsModule::changeAnnotation(bool on) {
  // The style button is left out because it follows the pen: after switching on, it stays disabled
  // until the pen is selected.
  for (auto* button : {&btnBrush_, &btnEraser_, &btnArrow_, &btnCleanScreen_, &btnBrowseDocs_})
    if (*button) (*button)->setEnabled(on);
  if (on) return;
  if (btnSet_) btnSet_->setEnabled(false);
  // The document button is missing here because it never gets selected by this module; it is only
  // disabled.
  for (auto* button : {&btnBrush_, &btnEraser_, &btnArrow_, &btnCleanScreen_})
    if (*button) (*button)->setSelected(false);
}

void AntMenuItemsModule::canReuestAnnotation(bool on) {
  if (btnBrush_) btnBrush_->setEnabled(on);
}

// Ends pen and eraser use but leaves those two buttons enabled, unlike changeAnnotation(false),
// and doesn't touch the arrow.
void AntMenuItemsModule::recover() {
  for (auto* button : {&btnBrush_, &btnEraser_, &btnSet_})
    if (*button) (*button)->setSelected(false);
  if (btnSet_) btnSet_->setEnabled(false);
}

bool AntMenuItemsModule::isAnnotateStatus() const {
  return (btnBrush_ && btnBrush_->isSelected()) || (btnEraser_ && btnEraser_->isSelected());
}

void AntMenuItemsModule::tapWhenSelectionDiffers(const std::shared_ptr<UIButton>& button, bool selected) {
  // Sending a tap instead of setting the flag makes the delegate hear of the change. The
  // comparison matters because a tap toggles: without it, asking for a state already reached would
  // undo it.
  if (button && button->isSelected() != selected) button->sendActionsForControlEvents(UIControlEventTouchUpInside);
}

void AntMenuItemsModule::setBrushSelect(bool selected) { tapWhenSelectionDiffers(btnBrush_, selected); }
void AntMenuItemsModule::setEraserSelect(bool selected) { tapWhenSelectionDiffers(btnEraser_, selected); }
void AntMenuItemsModule::setArrowSelect(bool selected) { tapWhenSelectionDiffers(btnArrow_, selected); }

void AntMenuItemsModule::setArrowNotSelect() {
  if (btnArrow_) btnArrow_->setSelected(false);
}

void AntMenuItemsModule::p_menuItemClick(oskit::ui::UIControl& control) {
  auto& sender = static_cast<UIButton&>(control);
  switch (sender.tag()) {
    case kBrush:
      // Pen and eraser exclude each other. The eraser is cleared without a tap, so the delegate
      // gets one call, for the pen.
      if (btnEraser_) btnEraser_->setSelected(false);
      sender.setSelected(!sender.isSelected());
      if (btnSet_) {
        // Colours can be chosen just while the pen is selected, so a second tap on the pen, which
        // deselects it, disables the style button again.
        btnSet_->setEnabled(sender.isSelected());
        btnSet_->setSelected(false);
      }
      break;
    case kEraser:
      if (btnSet_) {
        btnSet_->setEnabled(false);
        btnSet_->setSelected(false);
      }
      if (btnBrush_) btnBrush_->setSelected(false);
      sender.setSelected(!sender.isSelected());
      break;
    case kArrow:
      // Switching pen or eraser off travels as their own taps, so the drawing mode is reset first.
      setBrushSelect(false);
      // With the pen selected, an arrow tap first re-enters this handler for the pen, and the
      // delegate hears of the deselected pen; the eraser is already off and sends nothing. Then
      // the arrow toggles and the delegate is called a second time, for the arrow.
      setEraserSelect(false);
      sender.setSelected(!sender.isSelected());
      break;
    default:
      break;
  }
  // Comes last, so the delegate sees the settled states. Style, clean and document taps reach it
  // with no selection changed here, and if it is gone the states still change.
  if (auto delegate = delegate_.lock()) delegate->AntMenuItems_Click(sender);
}
