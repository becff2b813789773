/*
 * Takes a ControlLoaclVideoView through its life: built at a point, shown over a parent view,
 * pressed, hidden by its own timer, and destroyed while still on show. SetUp builds the popup
 * without showing it, so a test begins with it off screen. Presses on its buttons end up as words
 * in RecordingPopupDelegate, and time passes through the fixture's advance.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/tests/ConfPanelsFixture.h"
#include "DEVoviVIRER/src/conf/ui/video/ControlLoaclVideoView.h"
#include "DEVoviVIRER/src/conf/ui/video/ControlLoaclVideoViewDelegate.h"
#include "oskit/ui/LabelFitCheck.h"
#include "oskit/ui/UIButton.h"

namespace local_video_popup_test {

using oskit::ui::CGRect;
using oskit::ui::UIButton;
using oskit::ui::UIColor;

struct RecordingPopupDelegate : ControlLoaclVideoViewDelegate {
  std::vector<std::string> asked;
  void hideLocalVideo() override { asked.push_back("hide"); }
  void closeLocalVideo() override { asked.push_back("close"); }
};

class LocalVideoPopupTest : public ConfPanelsFixture {
 protected:
  void SetUp() override {
    ConfPanelsFixture::SetUp();
    // The picture sizes matter: the first test expects a popup of 200 by 100 and buttons of 20 by
    // 20.
    writeKitPicture("bg_video_control", UIColor::blackColor(), {200, 100});
    writeKitPicture("bg_video_control_no_selected", UIColor::whiteColor(), {20, 20});
    parent = std::make_shared<oskit::ui::UIView>(CGRect{{0, 0}, {667, 375}});
    popup = std::make_unique<ControlLoaclVideoView>();
    popup->setLocalVideoViewDelegate(&delegate);
    popup->initView({{600, 50}, {0, 0}});
  }
  void TearDown() override {
    // The popup goes first, while the delegate it was given and the fixture's own state still
    // exist.
    popup.reset();
    ConfPanelsFixture::TearDown();
  }

  // The tag must belong to one of the popup's buttons; neither the lookup nor the cast is checked.
  UIButton& button(long aTag) { return static_cast<UIButton&>(*popup->imageViewVideoControl()->viewWithTag(aTag)); }
  // Being unhidden is not enough: a popup that was built but never added to a parent does not
  // count as shown.
  bool shown() { return !popup->imageViewVideoControl()->isHidden() && popup->imageViewVideoControl()->superview(); }

  RecordingPopupDelegate delegate;
  std::shared_ptr<oskit::ui::UIView> parent;
  std::unique_ptr<ControlLoaclVideoView> popup;
};

TEST_F(LocalVideoPopupTest, ItsCornerSitsAtThePointAndItsButtonsShowTheStates) {
  // The point given is the top right corner: x is 600 - 200 = 400, and y stays 50.
  EXPECT_EQ(popup->imageViewVideoControl()->frame(), (CGRect{{400, 50}, {200, 100}}));
  EXPECT_EQ(button(ControlLoaclVideoView::kShowButtonTag).frame(), (CGRect{{20, 25}, {20, 20}}));
  EXPECT_EQ(button(ControlLoaclVideoView::kCameraButtonTag).frame(), (CGRect{{20, 60}, {20, 20}}));
  EXPECT_FALSE(shown());
  // A second build changes nothing.
  popup->initView({{100, 100}, {0, 0}});
  // Had the second point been taken, x would be 100 - 200 = -100.
  EXPECT_EQ(popup->imageViewVideoControl()->frame().origin.x, 400);

  // The enable flag sets the camera button's selected state and the show flag the show button's,
  // hence one selected and one not.
  popup->showLocalVideoViewWithParentView_WithEnable_WithShow(parent, false, true);
  EXPECT_TRUE(shown());
  EXPECT_TRUE(button(ControlLoaclVideoView::kShowButtonTag).isSelected());
  EXPECT_FALSE(button(ControlLoaclVideoView::kCameraButtonTag).isSelected());
  EXPECT_EQ(oskit::ui::LabelFitCheck::describe(oskit::ui::LabelFitCheck::misfitsIn(*popup->imageViewVideoControl())), "");
  // The buttons' texts are white on the popup's dark picture.
  size_t labels = 0;
  for (const auto& child : popup->imageViewVideoControl()->subviews()) {
    if (auto label = std::dynamic_pointer_cast<oskit::ui::UILabel>(child)) {
      ++labels;
      EXPECT_EQ(label->textColor(), oskit::ui::UIColor::whiteColor()) << label->text();
    }
  }
  EXPECT_EQ(labels, 2u);
}

TEST_F(LocalVideoPopupTest, ItGoesThreeSecondsAfterItWasLastShownOrUsed) {
  popup->showLocalVideoViewWithParentView_WithEnable_WithShow(parent, true, true);
  advance(2000);
  // The press at 2000 ms restarts the three seconds, so the popup goes at 5000 ms. Without the
  // restart it would already be gone at 3000 ms, within the next advance.
  button(ControlLoaclVideoView::kShowButtonTag).sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
  EXPECT_FALSE(button(ControlLoaclVideoView::kShowButtonTag).isSelected());
  advance(2999);
  EXPECT_TRUE(shown());
  advance(1);
  EXPECT_FALSE(shown());
  // One entry only: the popup's going away by itself asks nothing of the delegate.
  EXPECT_EQ(delegate.asked, (std::vector<std::string>{"hide"}));

  // Shown again: the buttons take the new states.
  popup->showLocalVideoViewWithParentView_WithEnable_WithShow(parent, true, false);
  EXPECT_TRUE(button(ControlLoaclVideoView::kCameraButtonTag).isSelected());
  button(ControlLoaclVideoView::kCameraButtonTag).sendActionsForControlEvents(oskit::ui::UIControlEventTouchUpInside);
  EXPECT_EQ(delegate.asked.back(), "close");
  // Going away while shown takes it off the screen, and the pending hide with it.
  popup.reset();
  EXPECT_TRUE(parent->subviews().empty());
  // Runs well past the three seconds, so a hide that had outlived the popup would fire here.
  advance(5000);
}

}  // namespace local_video_popup_test
