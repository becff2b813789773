/*
 * Lays out tab items in equal slots, finds the slot under a tap and paints picture, title and
 * badge for each. frameForItemAtIndex is the one source of slot positions, so taps and drawing
 * agree. A tap does not change the selection here: it calls the handler, and the owner then sets
 * the selected index.
 */
#include "oskit/ui/UITabBar.h"

#include <cmath>

#include "oskit/ui/CGContext.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/NSStringDrawing.h"

namespace oskit::ui {

namespace {
const UIFont kTitleFont = UIFont::systemFontOfSize(10);
const UIFont kBadgeFont = UIFont::systemFontOfSize(13);
constexpr CGFloat kImageSide = 25;
}  // namespace

UITabBar::UITabBar(CGRect frame) : UIView(frame) { setTintColor(UIColor::colorWithRGBHex(0x007AFF)); }

// Null when the index is past the items, which includes an empty bar.
std::shared_ptr<UITabBarItem> UITabBar::selectedItem() const {
  return selectedIndex_ < items_.size() ? items_[selectedIndex_] : nullptr;
}

CGRect UITabBar::frameForItemAtIndex(size_t index) const {
  // Without this an empty bar would divide its width by zero. With 4 items on a 320 wide bar a
  // slot is 80, and item 2 starts at 160.
  if (items_.empty()) return {};
  CGFloat slot = bounds().size.width / items_.size();
  return {{slot * index, 0}, {slot, bounds().size.height}};
}

std::string UITabBar::displayedText() const {
  std::string all;
  for (auto& item : items_) all += (all.empty() ? "" : " ") + item->title();
  return all;
}

bool UITabBar::handleTap(CGPoint point) {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (!frameForItemAtIndex(i).contains(point)) continue;
    // A disabled item still takes the tap, but the handler is not told.
    if (items_[i]->isEnabled() && onSelect_) onSelect_(i);
    return true;
  }
  return true;
}

void UITabBar::drawRect(CGContext& context, CGRect rect) const {
  context.setFillColor(barTintColor_.value_or(UIColor::colorWithRGBHex(0xF7F7F7)));
  context.fillRect(rect);
  context.setFillColor(UIColor::colorWithWhite_alpha(0, 0.3));
  context.fillRect({{rect.origin.x, rect.origin.y}, {rect.size.width, 0.5}});
  for (size_t i = 0; i < items_.size(); ++i) {
    const auto& item = items_[i];
    CGRect slot = frameForItemAtIndex(i);
    bool selected = i == selectedIndex_;
    UIColor color = selected ? tintColor().value_or(UIColor::blueColor()) : unselectedTint_;
    CGRect imageRect{{slot.midX() - kImageSide / 2, slot.minY() + 5}, {kImageSide, kImageSide}};
    // The same test picks picture and tint; an item without any picture skips the drawing and
    // shows its title alone.
    if (auto image = selected ? item->selectedImage() : item->image())
      context.drawImage_inRect(*image, UIImageView::placeImage(image->size(), imageRect,
                                                               UIViewContentMode::scaleAspectFit));
    CGSize title = NSStringDrawing::sizeWithFont(item->title(), kTitleFont);
    context.drawText_atPoint(item->title(), {slot.midX() - title.width / 2, slot.maxY() - title.height - 3},
                             kTitleFont, color);
    if (const auto& badge = item->badgeValue()) {
      CGSize text = NSStringDrawing::sizeWithFont(*badge, kBadgeFont);
      // The width never drops below the height, so a short text gets a round badge. A text 7.2
      // wide gives 8 + 10 = 18, one 20 wide gives 30.
      CGFloat h = 18, w = std::max(h, std::ceil(text.width) + 10);
      // The badge overlaps the picture's right edge by 6 and rises 2 above its top.
      CGRect pill{{imageRect.maxX() - 6, imageRect.minY() - 2}, {w, h}};
      context.setFillColor(UIColor::colorWithRGBHex(0xFF3B30));
      context.beginPath();
      context.addRoundedRect(pill, h / 2);
      context.fillPath();
      context.drawText_atPoint(*badge, {pill.midX() - text.width / 2, pill.midY() - text.height / 2}, kBadgeFont,
                               UIColor::whiteColor());
    }
  }
}

}  // namespace oskit::ui
