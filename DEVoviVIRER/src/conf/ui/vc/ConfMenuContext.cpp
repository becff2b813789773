/*
 * Builds the top bar and fills it from a running offset, preBtnOffset_, that createMenuParent sets
 * and addMenuItems moves on. The bar must therefore exist before buttons are added; until then,
 * and after destroyConfMenu, adding buttons or setting the topic does nothing. Presses on the
 * "more" button and the placed buttons all pass through buttonClick to the delegate.
 */
#include "DEVoviVIRER/src/conf/ui/vc/ConfMenuContext.h"

#include "DEVoviVIRER/src/conf/ui/vc/ConfMenuDelegate.h"
#include "DEVoviVIRER/src/conf/ui/vc/DEVoviVIRERBundle.h"
#include "ZAVudeRIV/src/conf/sdk/ZAVudeRiv.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfToolbarModuleKitImpl.h"
#include "oskit/ui/UIFont.h"
#include "oskit/ui/UIImageView.h"

using namespace oskit::ui;

namespace conf_menu_layout {
constexpr CGFloat kLogoX = 20;
constexpr CGFloat kTopicWidth = 132;
constexpr CGFloat kBadgeSize = 16;
// Buttons above this tag belong to other bars; the last one we take is shown but not usable.
constexpr long kLastPlacedTag = 5;
constexpr long kDisabledTag = 5;
}  // namespace conf_menu_layout

// Takes off only the badge; the bar itself leaves its parent through destroyConfMenu.
ConfMenuContext::~ConfMenuContext() {
  if (videoCountLabel_) videoCountLabel_->removeFromSuperview();
}

void ConfMenuContext::createMenuParent_DeviceWidth_DeviceHeight(const std::shared_ptr<UIView>& parent,
                                                                CGFloat /*shortSide*/, CGFloat longSide) {
  topBarView_ = std::make_shared<UIView>(CGRect{{0, 0}, {longSide, kBarHeight}});
  topBarView_->layer().contents = DEVoviVIRERBundleImage("nav_bg_horizontal");
  topBarView_->setBackgroundColor(UIColor::clearColor());

  preBtnOffset_ = longSide - space;
  more_ = std::make_shared<UIButton>(CGRect{{preBtnOffset_ - viewWidth, space}, {viewWidth, viewHeight}});
  more_->setImage_forState(DEVoviVIRERBundleImage("ic_menu_more"), UIControlStateNormal);
  more_->setImage_forState(DEVoviVIRERBundleImage("ic_menu_more_press"), UIControlStateHighlighted);
  // shared_from_this needs this object to be owned by a shared_ptr already, so it cannot live on
  // the stack or in a unique_ptr.
  more_->addTarget_action_forControlEvents(shared_from_this(), &ConfMenuContext::buttonClick,
                                           UIControlEventTouchUpInside);
  more_->setTag(kMoreButtonTag);
  topBarView_->addSubview(more_);
  // With a long side of 667 the "more" button starts at 625 and the offset becomes 665 - 42 = 623.
  preBtnOffset_ -= space + viewWidth;

  auto logoImage = DEVoviVIRERBundleImage("logo_label");
  // Without the picture the size is zero: the logo takes no room and the topic starts at 20 + 44 *
  // 0.5 = 42.
  CGSize logoSize = logoImage ? logoImage->size() : CGSize{};
  auto logo = std::make_shared<UIImageView>(logoImage);
  logo->setFrame({{conf_menu_layout::kLogoX, (kBarHeight - logoSize.height) * 0.5}, logoSize});
  topBarView_->addSubview(logo);

  topic_ = std::make_shared<UILabel>(CGRect{{conf_menu_layout::kLogoX + (logoSize.width + 44) * 0.5, 0}, {conf_menu_layout::kTopicWidth, kBarHeight}});
  topic_->setTextColor(UIColor::whiteColor());
  topic_->setFont(UIFont::fontWithName_size("Arial-MT", 20));
  topic_->setTextAlignment(NSTextAlignment::left);
  topic_->setExpectsTruncation(true);
  topBarView_->addSubview(topic_);

  parent->addSubview(topBarView_);
}

void ConfMenuContext::addMenuItem() {
  auto* toolbar = ZAVudeRiv::shareInstance().confToolbarModuleKit();
  if (!toolbar) return;
  addMenuItems(toolbar->createItems(-1));
}

void ConfMenuContext::addMenuItems(const std::vector<std::shared_ptr<UIButton>>& buttons) {
  if (!topBarView_) return;
  for (const auto& button : buttons) {
    // A button left out here takes no place, since the offset moves only for those that are added.
    if (!button || button->tag() > conf_menu_layout::kLastPlacedTag) continue;
    button->setEnabled(button->tag() != conf_menu_layout::kDisabledTag);
    button->addTarget_action_forControlEvents(shared_from_this(), &ConfMenuContext::buttonClick,
                                              UIControlEventTouchUpInside);
    // Starts six places left of the offset and goes rightwards. From 623 the first button is at
    // 623 - 6 * 42 = 371, the next at 413 and the sixth at 581, the last place before "more". A
    // second call carries on where the first one stopped.
    button->setFrame({{preBtnOffset_ - 6 * (viewWidth + space), (kBarHeight - viewHeight) * 0.5},
                      {viewWidth, viewHeight}});
    topBarView_->addSubview(button);
    // Must follow setFrame, because the badge takes its place from the button's frame.
    if (button->tag() == kVideoButtonTag) addBadgeBeside(*button);
    preBtnOffset_ += viewWidth + space;
  }
}

void ConfMenuContext::addBadgeBeside(const UIButton& button) {
  // A new video button replaces the old badge, so at most one is in the bar.
  if (videoCountLabel_) videoCountLabel_->removeFromSuperview();
  CGRect frame = button.frame();
  videoCountLabel_ = std::make_shared<UILabel>(
      CGRect{{frame.origin.x + frame.size.width - 10, 5}, {conf_menu_layout::kBadgeSize, conf_menu_layout::kBadgeSize}});
  videoCountLabel_->setBackgroundColor(UIColor::redColor());
  // Half the side, 8, turns the square into a circle.
  videoCountLabel_->layer().cornerRadius = conf_menu_layout::kBadgeSize / 2;
  videoCountLabel_->layer().masksToBounds = true;
  videoCountLabel_->setTextAlignment(NSTextAlignment::center);
  videoCountLabel_->setTextColor(UIColor::whiteColor());
  videoCountLabel_->setFont(UIFont::systemFontOfSize(12));
  videoCountLabel_->setHidden(true);
  topBarView_->addSubview(videoCountLabel_);
}

void ConfMenuContext::setMeetingTopic(const std::string& text) {
  if (topic_) topic_->setText(text);
}

void ConfMenuContext::updateVideoCountShow(int count) {
  // A count that comes before the badge exists or is switched on is dropped, not kept for later.
  if (!showVideoCountLabel_ || !videoCountLabel_) return;
  // Two digits do not fit the badge.
  videoCountLabel_->setText(count < 10 ? std::to_string(count) : "n");
  videoCountLabel_->setHidden(count == 0);
}

// The badge's pointer is kept; the destructor or the next video button takes the badge off the old
// bar.
void ConfMenuContext::destroyConfMenu() {
  if (topBarView_) topBarView_->removeFromSuperview();
  topic_.reset();
  more_.reset();
  topBarView_.reset();
}

void ConfMenuContext::buttonClick(UIControl& sender) {
  auto* button = dynamic_cast<UIButton*>(&sender);
  // The delegate is a raw pointer, so it must outlive this object or be set to null first; with
  // null the press is dropped.
  if (button && confMenuDelegate_) confMenuDelegate_->confMenuButtonClick(*button);
}
