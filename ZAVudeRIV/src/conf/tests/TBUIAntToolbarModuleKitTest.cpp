/*
 * Checks the annotation toolbar kit by itself, without an annotation kit behind it. A test taps
 * buttons or calls setters, then reads the buttons' enabled and selected states as one string and
 * the callbacks from one shared log. The same listener is registered both as the kit's click
 * handler and as the app's delegate, so the log also fixes the order in which the two are told.
 * The items are made once in the set-up, and the test shares ownership of them, so they can still
 * be tapped after the kit has let them go.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NumberedPictures.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarModuleKitImpl.h"
#include "oskit/ui/UIImage.h"

using oskit::ui::UIButton;
using oskit::ui::UIColor;
using oskit::ui::UIControlEventTouchUpInside;

namespace {

// Hears the toolbar as the annotation module kit and the app do, in one log.
class ToolbarEar : public AntToolbarMenuItemsClick, public TBUIAntToolbarDelegate {
 public:
  // Logs the selected state as it is during the call, so "kit 1 on" also proves that the button
  // had switched before its handler ran.
  void AntToolbarClick_MenuItemsClick(UIButton& button) override {
    heard.push_back("kit " + std::to_string(button.tag()) + (button.isSelected() ? " on" : " off"));
  }
  // The pen choice is kept out of the log, so colour and width changes do not disturb the compared
  // tap sequences.
  void AntToolbarClick_PenSetColor_Width(const UIColor& color, double width) override {
    penColor = color;
    penWidth = width;
  }
  void TBUIAntToolbar_ItemClick(UIButton& button) override { heard.push_back("app " + std::to_string(button.tag())); }
  void TBUIAntToolbar_ToolbarStatus(uint64_t status) override { heard.push_back("status " + std::to_string(status)); }

  std::vector<std::string> heard;
  UIColor penColor;
  double penWidth = 0;
};

class TBUIAntToolbarModuleKitTest : public ::testing::Test {
 protected:
  // The items are created before the listeners are set, so nothing from their creation gets into
  // the log.
  void SetUp() override {
    buttons = kit->createItems(0);
    kit->setAntToolbarClick(ear);
    kit->setAntToolbarDelegate(ear);
  }

  UIButton& button(long tag) const { return *buttons.at(static_cast<size_t>(tag - 1)); }
  void tap(long tag) const { button(tag).sendActionsForControlEvents(UIControlEventTouchUpInside); }
  // Enabled and selected states of the six buttons, as "E" / "e" and "S" / "s".
  std::string states() const {
    // Three characters a button, in tag order and with a trailing space: "Es ES es " begins with a
    // pen that is enabled, an eraser enabled and selected, and a disabled style button.
    std::string out;
    for (const auto& each : buttons) {
      out += each->isEnabled() ? 'E' : 'e';
      out += each->isSelected() ? 'S' : 's';
      out += ' ';
    }
    return out;
  }

  // Pictures are told apart by their widths: a button shows the expected picture when its image's
  // width equals the width registered under that name. Declared before the kit so that it is in
  // place when the buttons load their pictures.
  NumberedPictures pictures;
  std::shared_ptr<TBUIAntToolbarModuleKitImpl> kit = std::make_shared<TBUIAntToolbarModuleKitImpl>();
  std::shared_ptr<ToolbarEar> ear = std::make_shared<ToolbarEar>();
  std::vector<std::shared_ptr<UIButton>> buttons;
};

TEST_F(TBUIAntToolbarModuleKitTest, SixButtonsInOrderWithOnlyTheBrowserEnabled) {
  ASSERT_EQ(buttons.size(), 6u);
  for (long tag = 1; tag <= 6; ++tag) EXPECT_EQ(button(tag).tag(), tag);
  EXPECT_EQ(states(), "es es es es es Es ");
  // Each button is as large as its framing picture.
  EXPECT_EQ(button(1).frame().size.width, pictures.widthOf("antModule_ic_annotate_brush_unavailable"));
  EXPECT_EQ(button(4).frame().size.width, pictures.widthOf("antModule_ic_dir"));
  EXPECT_EQ(NumberedPictures::widthOf(button(4).imageForState(oskit::ui::UIControlStateSelected)),
            pictures.widthOf("antModule_ic_dir_checked"));
}

TEST_F(TBUIAntToolbarModuleKitTest, AnnotationStatesEnableTheButtonsTheyAllow) {
  // State 2 allows drawing, but the style button, tag 3, stays disabled until the pen is selected.
  kit->setAnnotateState(2);
  EXPECT_EQ(states(), "Es Es es Es Es Es ");
  tap(1);
  EXPECT_EQ(states(), "ES Es Es Es Es Es ") << "the style follows the pen";

  // May ask to annotate a shared application: the pen alone, as the request.
  kit->setAnnotateState(3);
  kit->setCanRequestAnnotateState(true);
  EXPECT_EQ(states(), "Es es es es es es ");

  kit->setAnnotateState(1);
  kit->setCanRequestAnnotateState(false);
  EXPECT_EQ(states(), "es es es es es es ");
  // The pen went off on the way to the later states, yet there is no "kit 1 off": a change of
  // state clears the selection without a tap. Status 4 accompanies the states that let the user
  // annotate or ask to, status 8 the one that does not.
  EXPECT_EQ(ear->heard, (std::vector<std::string>{"status 4", "kit 1 on", "app 1", "status 4", "status 8"}));
}

TEST_F(TBUIAntToolbarModuleKitTest, PenEraserAndArrowExcludeOneAnother) {
  kit->setAnnotateState(2);
  // The eraser has no colour or width to choose, so the style button remains disabled, as it does
  // with the arrow below.
  tap(2);
  EXPECT_EQ(states(), "Es ES es Es Es Es ");
  tap(1);
  EXPECT_EQ(states(), "ES Es Es Es Es Es ") << "the pen takes over from the eraser";
  EXPECT_TRUE(kit->isAnnotateStatus());
  tap(1);
  EXPECT_EQ(states(), "Es Es es Es Es Es ");
  EXPECT_FALSE(kit->isAnnotateStatus());

  tap(1);
  ear->heard.clear();
  tap(4);
  // The pen is switched off by a tap of its own, so the kit resets the drawing before the arrow.
  EXPECT_EQ(ear->heard, (std::vector<std::string>{"kit 1 off", "app 1", "kit 4 on", "app 4"}));
  EXPECT_EQ(states(), "Es Es es ES Es Es ");

  kit->setArrowNotSelect();
  EXPECT_FALSE(button(4).isSelected());
  ear->heard.clear();
  // After the log is cleared, the first call finds the eraser off and works like a tap. The second
  // finds it already on and must not toggle it back.
  kit->setEraserSelect(true);
  kit->setEraserSelect(true);
  EXPECT_EQ(ear->heard, (std::vector<std::string>{"kit 2 on", "app 2"})) << "only a change taps";
  kit->recoverAnnotation();
  EXPECT_EQ(states(), "Es Es es Es Es Es ");
}

TEST_F(TBUIAntToolbarModuleKitTest, ColourAndWidthIndexesBecomeThePen) {
  struct Case {
    uint64_t color, width;
    UIColor pen;
    double penWidth;
  };
  // Width index 2 gives 6 points; the others tried, 1, 7 and 0, give 2.
  const Case cases[] = {
      {1, 1, UIColor::redColor(), 2.0},   {2, 2, UIColor::colorWithRed_green_blue_alpha(1, 1, 0, 1), 6.0},
      {3, 7, UIColor::greenColor(), 2.0}, {4, 0, UIColor::blueColor(), 2.0},
      {5, 2, UIColor::blackColor(), 6.0},
  };
  for (const Case& each : cases) {
    // Each callback carries colour and width together, so after both setters the listener holds
    // the complete pen. The getters return the index as given, even a width index of 7.
    kit->setStrokeWidth(each.width);
    kit->setStrokeColor(each.color);
    EXPECT_EQ(ear->penColor, each.pen) << each.color;
    EXPECT_EQ(ear->penWidth, each.penWidth) << each.width;
    EXPECT_EQ(kit->strokeColor(), each.color);
    EXPECT_EQ(kit->strokeWidth(), each.width);
  }
  // Black shows on the style button and as the pen's selected picture.
  EXPECT_EQ(NumberedPictures::widthOf(button(3).imageForState(oskit::ui::UIControlStateNormal)),
            pictures.widthOf("antModule_ic_annotate_style_black"));
  EXPECT_EQ(NumberedPictures::widthOf(button(1).imageForState(oskit::ui::UIControlStateSelected)),
            pictures.widthOf("antModule_ic_annotate_brush_checked_black"));
}

TEST_F(TBUIAntToolbarModuleKitTest, AColourIndexBeyondThePicturesGivesABlackPenAndKeepsThePictures) {
  kit->setStrokeColor(2);
  const double style = NumberedPictures::widthOf(button(3).imageForState(oskit::ui::UIControlStateNormal));
  const double brush = NumberedPictures::widthOf(button(1).imageForState(oskit::ui::UIControlStateSelected));
  ASSERT_EQ(style, pictures.widthOf("antModule_ic_annotate_style_yellow"));
  // Indexes 1 to 5 have pictures. Tried are the value just below, the one just above and the
  // largest one; at 0 and at the largest an index less one or plus one would wrap round.
  for (uint64_t index : {0ull, 6ull, ~0ull}) {
    kit->setStrokeColor(index);
    EXPECT_EQ(ear->penColor, UIColor::blackColor());
    EXPECT_EQ(NumberedPictures::widthOf(button(3).imageForState(oskit::ui::UIControlStateNormal)), style);
    EXPECT_EQ(NumberedPictures::widthOf(button(1).imageForState(oskit::ui::UIControlStateSelected)), brush);
  }
}

TEST_F(TBUIAntToolbarModuleKitTest, DestroyedItemsLeaveTheirBarAndLaterCallsDoNothing) {
  auto bar = std::make_shared<oskit::ui::UIView>();
  for (const auto& each : buttons) bar->addSubview(each);
  // Takes the buttons out of their superview and cuts their link to the kit. The fixture's vector
  // still owns them, and the setters that follow must cope with a kit that has no items.
  EXPECT_TRUE(kit->destroyItems());
  EXPECT_TRUE(bar->subviews().empty());
  kit->setAnnotateState(2);
  kit->setBrushSelect(true);
  kit->setStrokeColor(3);
  EXPECT_FALSE(kit->isAnnotateStatus());
  // A button the app still holds no longer reaches the kit.
  ear->heard.clear();
  buttons[0]->sendActionsForControlEvents(UIControlEventTouchUpInside);
  EXPECT_TRUE(ear->heard.empty());
}

}  // namespace
