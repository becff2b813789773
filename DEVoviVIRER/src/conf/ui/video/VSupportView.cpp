/*
 * Draws a bordered pane that keeps foreign subviews inside its border and its own name label at
 * the top left. Border width is held both in a field, from which layout computes the inner area,
 * and in the layer that draws it. A double tap goes from the recognizer to handleDoubleTap and on
 * to the delegate, if one is set.
 */
#include "DEVoviVIRER/src/conf/ui/video/VSupportView.h"

#include "DEVoviVIRER/src/conf/ui/video/VSupportViewDelegate.h"
#include "oskit/ui/UIFont.h"

using namespace oskit::ui;

namespace {
constexpr double kVSupportViewNameHeight = 40;
constexpr double kVSupportViewNameFont = 18;
}  // namespace

VSupportView::VSupportView() : _borderColor(UIColor::colorWithRed_green_blue_alpha(68 / 255.0, 68 / 255.0, 68 / 255.0, 0.8)) {
  _nameLabel = std::make_shared<UILabel>();
  _nameLabel->setTextColor(UIColor::whiteColor());
  _nameLabel->setFont(UIFont::fontWithName_size("Arial-BoldMT", kVSupportViewNameFont));
  _nameLabel->setBackgroundColor(UIColor::clearColor());
  _nameLabel->setTextAlignment(NSTextAlignment::left);
  // Names of people: a long one is cut, not a fault.
  _nameLabel->setExpectsTruncation(true);
  addSubview(_nameLabel);
  layer().borderWidth = _borderWidth;
  layer().borderColor = _borderColor;

  // The callback captures this without owning it, so the destructor takes the recognizer off the
  // view.
  _doubleTapGestrue = std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { handleDoubleTap(); });
  _doubleTapGestrue->setNumberOfTapsRequired(2);
  addGestureRecognizer(_doubleTapGestrue);
}

VSupportView::~VSupportView() {
  _delegate = nullptr;
  removeGestureRecognizer(_doubleTapGestrue.get());
}

void VSupportView::setFontSize(double aPoints) {
  _nameLabel->setFont(UIFont::fontWithName_size("Arial-BoldMT", aPoints));
}

void VSupportView::setVideoName_isShow(const std::string& aName, bool aShow) {
  _nameLabel->setText(aName);
  // Places the label at once, without waiting for a layout pass. An empty name leaves the old
  // frame, and layoutSubviews skips it in the same way.
  if (!aName.empty()) _nameLabel->setFrame({{2, 0}, {bounds().width() - 2, kVSupportViewNameHeight}});
  _nameLabel->setHidden(!aShow);
}

void VSupportView::setBorderWidth(double aPoints) {
  _borderWidth = aPoints;
  layer().borderWidth = aPoints;
  // The inner area depends on the border width, so the subviews need new frames; a new colour
  // needs none.
  setNeedsLayout();
}

void VSupportView::setBorderColor(const UIColor& aColor) {
  _borderColor = aColor;
  layer().borderColor = aColor;
}

// The bounds less the border on all four sides: a 100 by 60 pane with border 1 gives 98 by 58 at
// (1, 1). If either side would be zero or less, the whole rectangle is zero, so no subview gets a
// negative size.
CGRect VSupportView::innerRect() const {
  const CGSize size{bounds().width() - 2 * _borderWidth, bounds().height() - 2 * _borderWidth};
  return size.width > 0 && size.height > 0 ? CGRect{{_borderWidth, _borderWidth}, size} : CGRect{};
}

void VSupportView::layoutSubviews() {
  UIView::layoutSubviews();
  const CGRect inner = innerRect();
  for (const auto& child : subviews()) {
    if (child == _nameLabel) {
      if (!_nameLabel->text().empty()) _nameLabel->setFrame({{2, 0}, {inner.width() - 2, kVSupportViewNameHeight}});
    } else if (child->tag() != kCameraButtonTag) {
      // The video kit's render view.
      child->setFrame(inner);
    }
  }
}

void VSupportView::handleDoubleTap() {
  if (bounds() == CGRect{}) return;
  if (_delegate) _delegate->VSupportViewDelegate_updateRect(*this);
}
