/*
 * Checks the meeting toolbar both by its frames and by the pixels it draws, so a button placed
 * rightly but covered or left undrawn is noticed too. The fixture builds the menu on root's view
 * with pictures of known sizes, and the tests then hand it buttons, each with a colour and tag of
 * its own. Presses come back through the delegate as tags. The video count badge depends on those
 * buttons, so its test places them first.
 */
#include "DEVoviVIRER/src/conf/ui/vc/ConfMenuContext.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ConfPanelsFixture.h"
#include "DEVoviVIRER/src/conf/ui/vc/ConfMenuDelegate.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UIViewRenderer.h"
#include "testing/pictures/ReferencePictures.h"

using namespace oskit::ui;

namespace conf_menu_test {

// Keeps only the tags, in the order of the presses; they are enough to tell the buttons apart.
class PressRecorder : public ConfMenuDelegate {
 public:
  std::vector<long> tags;
  void confMenuButtonClick(UIButton& button) override { tags.push_back(button.tag()); }
};

// A toolbar button showing a colour of its own, so the drawn bar tells which lies where.
std::shared_ptr<UIButton> ColouredButton(long tag, const UIColor& colour) {
  auto button = std::make_shared<UIButton>();
  button->setTag(tag);
  button->setBackgroundImage_forState(UIImage::imageWithColor(colour, {40, 40}), UIControlStateNormal);
  return button;
}

class ConfMenuContextTest : public ConfPanelsFixture {
 protected:
  void SetUp() override {
    ConfPanelsFixture::SetUp();
    // The pictures are written before the menu is created so that it finds them, and their sizes
    // enter the expected frames: the 40 point button stands at x 625 and the logo's 60 points help
    // to place the topic.
    writeKitPicture("ic_menu_more", UIColor::whiteColor(), {40, 40});
    writeKitPicture("logo_label", UIColor::greenColor(), {60, 30});
    menu = std::make_shared<ConfMenuContext>();
    menu->setConfMenuDelegate(&presses);
    // The sizes are those of an upright device, yet the bar comes out 667 wide: it runs along the
    // longer side.
    menu->createMenuParent_DeviceWidth_DeviceHeight(root->view(), 375, 667);
  }
  void placeFiveButtonsAndAStranger() {
    // The button with tag 7 is the stranger. It sits at index 2, so from there on the index equals
    // the tag, while indices 0 and 1 hold tags 1 and 2.
    buttons = {ColouredButton(1, UIColor::blueColor()), ColouredButton(2, UIColor::colorWithRGBHex(0xFFFF00)),
               ColouredButton(7, UIColor::colorWithRGBHex(0xFF00FF)), ColouredButton(3, UIColor::colorWithRGBHex(0x00FFFF)),
               ColouredButton(4, UIColor::colorWithRGBHex(0x808000)), ColouredButton(5, UIColor::colorWithRGBHex(0x800080))};
    menu->addMenuItems(buttons);
  }
  // Within the rounding of 8-bit channels.
  static bool same(const UIColor& a, const UIColor& b) {
    // A channel may be off by one step of 1/255 plus rounding; two steps are already too far.
    auto near = [](double x, double y) { return std::abs(x - y) < 1.5 / 255; };
    return near(a.red(), b.red()) && near(a.green(), b.green()) && near(a.blue(), b.blue()) && near(a.alpha(), b.alpha());
  }
  UIColor drawnAt(CGPoint point) {
    // Draws the bar anew on each call, so the colour reflects its present state. At scale 1 a
    // point is a pixel, and a fraction is cut off.
    auto picture = UIViewRenderer::imageOfView(*menu->topBarView(), 1);
    return picture->colorAtPixel(static_cast<int>(point.x), static_cast<int>(point.y));
  }

  PressRecorder presses;
  std::shared_ptr<ConfMenuContext> menu;
  std::vector<std::shared_ptr<UIButton>> buttons;
};

TEST_F(ConfMenuContextTest, ToolbarButtonsLieFromTheRightInTheirOrderAndStrangersTakeNoPlace) {
  placeFiveButtonsAndAStranger();
  EXPECT_EQ(menu->topBarView()->frame(), (CGRect{{0, 0}, {667, 44}}));
  EXPECT_EQ(menu->more()->frame(), (CGRect{{625, 2}, {40, 40}}));
  // Neighbours are 42 points apart, a 40 point button and a gap of 2. Index 1 at 413 is followed
  // directly by index 3 at 455, so the stranger at index 2 leaves no hole.
  const std::vector<std::pair<size_t, CGFloat>> expected{{0, 371}, {1, 413}, {3, 455}, {4, 497}, {5, 539}};
  for (auto [index, x] : expected) {
    SCOPED_TRACE(buttons[index]->tag());
    EXPECT_EQ(buttons[index]->frame(), (CGRect{{x, 2}, {40, 40}}));
    EXPECT_EQ(buttons[index]->superview(), menu->topBarView().get());
  }
  EXPECT_EQ(buttons[2]->superview(), nullptr);
  // The menu itself disables the button with tag 5; the press test relies on this.
  EXPECT_FALSE(buttons[5]->isEnabled());
  EXPECT_TRUE(buttons[0]->isEnabled() && buttons[4]->isEnabled());

  // The drawn bar shows each button's picture where it was placed.
  const std::vector<std::pair<size_t, UIColor>> colours{{0, UIColor::blueColor()}, {1, UIColor::colorWithRGBHex(0xFFFF00)},
                                                        {3, UIColor::colorWithRGBHex(0x00FFFF)}, {4, UIColor::colorWithRGBHex(0x808000)}};
  for (const auto& [index, colour] : colours) {
    // The centre is read, well away from the edges: the first button, at x 371 and y 2, is read at
    // (391, 22).
    CGRect frame = buttons[index]->frame();
    EXPECT_TRUE(same(drawnAt({frame.midX(), frame.midY()}), colour)) << "button with tag " << buttons[index]->tag();
  }
  // The 60 by 30 logo stands 20 points in from the left, centred in the bar's height.
  EXPECT_TRUE(same(drawnAt({21, 8}), UIColor::greenColor()));
  // The logo covers x 20 to 80 and y 7 to 37, so these two points lie just inside opposite
  // corners, and the next one outside it.
  EXPECT_TRUE(same(drawnAt({78, 35}), UIColor::greenColor()));
  EXPECT_FALSE(same(drawnAt({10, 3}), UIColor::greenColor()));
  auto picture = UIViewRenderer::imageOfView(*menu->topBarView(), 1);
  EXPECT_TRUE(UIViewRenderer::writePNG(*picture, ::testing::TempDir() + "/conf_menu_bar.png"));
  EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*menu->topBarView(), "conf_menu_bar"));
}

TEST_F(ConfMenuContextTest, PressesReachTheDelegateWithTheButtonsTag) {
  placeFiveButtonsAndAStranger();
  ASSERT_TRUE(UITestDriver::tap(*menu->more()));
  ASSERT_TRUE(UITestDriver::tap(*buttons[1]));
  UITestDriver::tap(*buttons[5]);  // disabled: no press
  // The 10 is the tag of the menu's own "more" button. A press of the disabled button would add a
  // 5 here.
  EXPECT_EQ(presses.tags, (std::vector<long>{10, 2}));
}

TEST_F(ConfMenuContextTest, VideoCountBadgeFollowsTheCountOnlyWhileSwitchedOn) {
  placeFiveButtonsAndAStranger();
  const auto& badge = menu->videoCountLabel();
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->frame(), (CGRect{{401, 5}, {16, 16}}));  // beside the button with tag 1
  EXPECT_EQ(badge->textAlignment(), NSTextAlignment::center);  // the digit in the middle of its dot
  EXPECT_TRUE(badge->isHidden());

  menu->updateVideoCountShow(3);  // switched off: nothing changes
  EXPECT_TRUE(badge->isHidden());
  EXPECT_EQ(badge->text(), "");

  menu->setShowVideoCountLabel(true);
  struct Case {
    int count;
    const char* text;
    bool hidden;
  };
  // A single digit is shown as it is, 12 becomes "n", and 9 after it shows that the digit comes
  // back. Zero is still written but hides the badge, and it comes last because the drawing check
  // below starts from a hidden badge.
  for (const Case& c : {Case{3, "3", false}, Case{12, "n", false}, Case{9, "9", false}, Case{0, "0", true}}) {
    SCOPED_TRACE(c.count);
    menu->updateVideoCountShow(c.count);
    EXPECT_EQ(badge->text(), c.text);
    EXPECT_EQ(badge->isHidden(), c.hidden);
  }

  // Drawn: red over the corner of the video button while shown, the button's own blue when not.
  CGPoint inBadge{409, 6};  // above the digit
  // The point lies in both the button, x 371 to 411, and the badge, x 401 to 417, so hiding the
  // badge uncovers the button's colour.
  EXPECT_TRUE(same(drawnAt(inBadge), UIColor::blueColor()));
  menu->updateVideoCountShow(2);
  EXPECT_TRUE(same(drawnAt(inBadge), UIColor::redColor()));
}

TEST_F(ConfMenuContextTest, TopicShowsTheMeetingsSubjectAndTeardownTakesTheBarAway) {
  menu->setMeetingTopic("Weekly review");
  EXPECT_EQ(menu->topic()->text(), "Weekly review");
  // Starts at 20 + (60 + 44) / 2 = 72, which is inside the logo's 20 to 80, and ends at 204.
  EXPECT_EQ(menu->topic()->frame(), (CGRect{{20 + (60 + 44) * 0.5, 0}, {132, 44}}));
  // Keeps the bar alive past the teardown, so the test can see that it was taken out of its parent
  // and not merely forgotten by the menu.
  auto bar = menu->topBarView();
  menu->destroyConfMenu();
  EXPECT_EQ(bar->superview(), nullptr);
  EXPECT_EQ(menu->topBarView(), nullptr);
}

}  // namespace conf_menu_test
