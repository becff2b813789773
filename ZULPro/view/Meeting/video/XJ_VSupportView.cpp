/*
 * Builds a pane that clips its content, carries a name label and passes double taps to its
 * delegate. Its video views get their frames in layoutSubviews, which takes the aspect-fill path
 * only for the tagged own pane with a known picture size.
 */
#include "ZULPro/view/Meeting/video/XJ_VSupportView.h"

#include "ZULPro/view/Meeting/video/XJ_VSupportViewDelegate.h"
#include "oskit/ui/UIColor.h"
#include "oskit/ui/UIFont.h"

using namespace oskit::ui;

XJ_VSupportView::XJ_VSupportView()
{
    setClipsToBounds(true);
    nameLabel_ = std::make_shared<UILabel>();
    nameLabel_->setTextColor(UIColor::whiteColor());
    nameLabel_->setFont(UIFont::fontWithName_size("Arial-BoldMT", 18));
    nameLabel_->setBackgroundColor(UIColor::clearColor());
    nameLabel_->setTextAlignment(NSTextAlignment::left);
    nameLabel_->setExpectsTruncation(true);
    addSubview(nameLabel_);
    doubleTapGestrue_ = std::make_shared<UITapGestureRecognizer>([this](UIGestureRecognizer&) { doubleTapped(); });
    doubleTapGestrue_->setNumberOfTapsRequired(2);
    addGestureRecognizer(doubleTapGestrue_);
}

XJ_VSupportView::~XJ_VSupportView()
{
    delegate_ = nullptr;
    // The recogniser's action holds a raw this, so it is taken off before the pane is gone.
    removeGestureRecognizer(doubleTapGestrue_.get());
}

void XJ_VSupportView::setFontSize(double size)
{
    nameLabel_->setFont(UIFont::fontWithName_size("Arial-BoldMT", size));
}

void XJ_VSupportView::setVideoName_isShow(const std::string& name, bool show)
{
    nameLabel_->setText(name);
    // An empty name leaves the label's frame alone; layoutSubviews applies the same rule after a
    // size change.
    if (!name.empty()) nameLabel_->setFrame({2, 0, bounds().size.width - 2, 40});
    nameLabel_->setHidden(!show);
}

void XJ_VSupportView::doubleTapped()
{
    // A pane laid out of sight has nothing to enlarge.
    if (bounds() == CGRect{} || !delegate_) return;
    delegate_->VSupportViewDelegate_updateRect(*this);
}

void XJ_VSupportView::layoutSubviews()
{
    const CGRect area = bounds();
    if (!nameLabel_->text().empty()) nameLabel_->setFrame({2, 0, area.size.width - 2, 40});
    // Both sides must be above 0, because the aspect ratio divides by the height.
    if (tag() == kLocalPaneTag && videoResolution_.width > 0 && videoResolution_.height > 0) {
        layoutLocalVideo(area);
        return;
    }
    for (const auto& view : subviews()) {
        if (view != nameLabel_) view->setFrame(area);
    }
}

void XJ_VSupportView::layoutLocalVideo(const CGRect& area)
{
    // The camera's picture fills the pane at its own aspect; the pane clips what overflows.
    const double width = area.size.width;
    const double height = area.size.height;
    const double ratio = videoResolution_.width / videoResolution_.height;
    CGRect filled;
    // Testing the height first keeps width / height from dividing by zero.
    if (height > 0 && ratio >= width / height) {
        filled = {-(height * ratio - width) / 2, 0, height * ratio, height};
    } else {
        // A 288 × 352 picture in a 180 × 200 pane has ratio 0.82, below 0.9, so it takes the full
        // width, becomes 220 high and starts at y = -10.
        filled = {0, -(width / ratio - height) / 2, width, width / ratio};
    }
    for (const auto& view : subviews()) view->setFrame(filled);
}
