// Labels draw within their frames and cut their text at the tail; the fit check lists each
// visible label whose text is cut (unless it expects that) or reaches beyond its frame.
#include <gtest/gtest.h>

#include "UIKitFixture.h"
#include "oskit/ui/LabelFitCheck.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIViewRenderer.h"

using namespace oskit::ui;

namespace {

class LabelFitCheckTest : public UIKitFixture {
 protected:
  std::shared_ptr<UILabel> label(const std::string& text, CGRect frame) {
    auto made = std::make_shared<UILabel>(frame);
    made->setFont(UIFont::systemFontOfSize(17));
    made->setText(text);
    window->addSubview(made);
    return made;
  }

  static std::vector<std::string> problems() {
    std::vector<std::string> found;
    for (const auto& misfit : LabelFitCheck::misfitsOnScreen()) found.push_back(misfit.label->text() + ": " + misfit.problem);
    return found;
  }
};

TEST_F(LabelFitCheckTest, ListsCutAndOverflowingLabelsButNotMeantCutsOrHiddenOnes) {
  auto fits = label("Account", CGRectMake(10, 10, 200, 44));
  fits->setFrame(CGRectMake(10, 10, fits->sizeThatFits({0, 0}).width, 44));
  EXPECT_FALSE(fits->isTextTruncated());
  auto cut = label("Password", CGRectMake(10, 60, fits->frame().size.width - 4, 44));
  auto name = label("A rather long user name in a row", CGRectMake(10, 110, 120, 22));
  name->setExpectsTruncation(true);
  auto squat = label("Short", CGRectMake(10, 140, 100, 6));
  auto unsized = label("Never laid out", CGRectZero);
  auto hidden = label("Hidden and far too long for its frame", CGRectMake(10, 160, 30, 20));
  hidden->setHidden(true);
  auto offScreen = label("Scrolled away and far too long for its frame", CGRectMake(-400, 160, 30, 20));
  auto button = UIButton::buttonWithType(UIButtonType::custom);
  button->setFrame(CGRectMake(10, 200, 60, 30));
  button->setTitle_forState("Log Out of this account", UIControlStateNormal);
  window->addSubview(button);

  EXPECT_TRUE(cut->isTextTruncated());
  EXPECT_TRUE(name->isTextTruncated());
  EXPECT_EQ(problems(), (std::vector<std::string>{"Password: cut", "Short: runs outside its frame",
                                                   "Never laid out: runs outside its frame",
                                                   "Log Out of this account: cut"}));
  const auto misfits = LabelFitCheck::misfitsOnScreen();
  EXPECT_EQ(LabelFitCheck::describe({misfits.front()}),
            "\"Password\" cut at (10, 60) " + std::to_string(static_cast<int>(cut->frame().size.width)) + " x 44\n")
      << "whole-point widths print without decimals";
  // Given the room, the cut goes.
  cut->setFrame(CGRectMake(10, 60, fits->frame().size.width + 30, 44));
  EXPECT_FALSE(cut->isTextTruncated());
}

TEST_F(LabelFitCheckTest, ALabelDrawsOnlyTheLinesItsHeightHolds) {
  window->setBackgroundColor(UIColor::whiteColor());
  auto text = label("one two three four five six seven eight nine ten eleven twelve", CGRectMake(20, 20, 120, 24));
  text->setNumberOfLines(4);
  EXPECT_TRUE(text->isTextTruncated()) << "the lines beyond the first are left out";
  EXPECT_TRUE(LabelFitCheck::misfitsOnScreen().size() == 1 && LabelFitCheck::misfitsOnScreen()[0].problem == "cut");
  const CGRect ink = text->drawnTextInkRect();
  EXPECT_GE(ink.minY(), 0);
  EXPECT_LE(ink.maxY(), 24.5);
  auto screen = UIViewRenderer::imageOfScreen();
  ASSERT_NE(screen, nullptr);
  int darkBelow = 0;
  for (int y = 46 * 2; y < 110 * 2; ++y)
    for (int x = 20 * 2; x < 140 * 2; ++x) darkBelow += screen->colorAtPixel(x, y).rgbHex() != 0xFFFFFFu;
  EXPECT_EQ(darkBelow, 0) << "nothing is drawn under the frame";
  // With the height for four lines, all four show.
  text->setFrame(CGRectMake(20, 20, 120, 100));
  EXPECT_GT(text->drawnTextInkRect().height(), 60);
}

}  // namespace
