// Labels draw within their frames and cut their text at the tail; the fit check lists each
// visible label whose text is cut (unless it expects that), reaches beyond its frame, or is
// hidden or crossed by a picture or a view.
#include <gtest/gtest.h>

#include "UIKitFixture.h"
#include "oskit/ui/LabelFitCheck.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIViewController.h"
#include "oskit/ui/UIViewRenderer.h"

using namespace oskit::ui;

namespace {

// Puts labels into the fixture's window and compares the fit check's findings as "text: problem"
// lines. The window's order of subviews matters twice: it is the order of the findings, and it
// decides what is drawn over what.
class LabelFitCheckTest : public UIKitFixture {
 protected:
  // Adds the label to the window at once, so the order of calls is the drawing order: a view added
  // later lies over it, one added earlier behind it.
  std::shared_ptr<UILabel> label(const std::string& text, CGRect frame) {
    auto made = std::make_shared<UILabel>(frame);
    made->setFont(UIFont::systemFontOfSize(17));
    made->setText(text);
    window->addSubview(made);
    return made;
  }

  // Runs a new check at each call, so a test can change a frame or a colour and simply ask again.
  static std::vector<std::string> problems() {
    std::vector<std::string> found;
    for (const auto& misfit : LabelFitCheck::misfitsOnScreen()) found.push_back(misfit.label->text() + ": " + misfit.problem);
    return found;
  }
};

TEST_F(LabelFitCheckTest, ListsCutAndOverflowingLabelsButNotMeantCutsOrHiddenOnes) {
  auto fits = label("Account", CGRectMake(10, 10, 200, 44));
  // Exactly the width the text asks for, the tightest frame that must still count as fitting.
  fits->setFrame(CGRectMake(10, 10, fits->sizeThatFits({0, 0}).width, 44));
  EXPECT_FALSE(fits->isTextTruncated());
  // Narrower than "Account" needs, and "Password" is the longer word, so it is cut in any case.
  auto cut = label("Password", CGRectMake(10, 60, fits->frame().size.width - 4, 44));
  auto name = label("A rather long user name in a row", CGRectMake(10, 110, 120, 22));
  name->setExpectsTruncation(true);
  // 6 points is less than the height of one line, so the letters reach beyond the frame although
  // the width is ample.
  auto squat = label("Short", CGRectMake(10, 140, 100, 6));
  // An empty frame is listed as text running outside and not as cut.
  auto unsized = label("Never laid out", CGRectZero);
  auto hidden = label("Hidden and far too long for its frame", CGRectMake(10, 160, 30, 20));
  hidden->setHidden(true);
  // Ends at x = -370, left of the screen, so the check passes over it however badly it fits.
  auto offScreen = label("Scrolled away and far too long for its frame", CGRectMake(-400, 160, 30, 20));
  auto button = UIButton::buttonWithType(UIButtonType::custom);
  button->setFrame(CGRectMake(10, 200, 60, 30));
  // The title is drawn by a label inside the button, so the check reaches labels nested in other
  // views as well.
  button->setTitle_forState("Log Out of this account", UIControlStateNormal);
  window->addSubview(button);

  EXPECT_TRUE(cut->isTextTruncated());
  // The text is cut, yet it is missing from the list below: setExpectsTruncation silences the
  // report, not the measurement.
  EXPECT_TRUE(name->isTextTruncated());
  EXPECT_EQ(problems(), (std::vector<std::string>{"Password: cut", "Short: runs outside its frame",
                                                   "Never laid out: runs outside its frame",
                                                   "Log Out of this account: cut"}));
  const auto misfits = LabelFitCheck::misfitsOnScreen();
  // The front entry is "Password", the first misfit in drawing order. Its width goes through int
  // because the text prints whole points without decimals.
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
  // Four lines are allowed, but a height of 24 holds only one, so the height is the limit that
  // counts.
  text->setNumberOfLines(4);
  EXPECT_TRUE(text->isTextTruncated()) << "the lines beyond the first are left out";
  EXPECT_TRUE(LabelFitCheck::misfitsOnScreen().size() == 1 && LabelFitCheck::misfitsOnScreen()[0].problem == "cut");
  const CGRect ink = text->drawnTextInkRect();
  EXPECT_GE(ink.minY(), 0);
  // The frame is 24 high; the half point allows for rounding and soft edges.
  EXPECT_LE(ink.maxY(), 24.5);
  auto screen = UIViewRenderer::imageOfScreen();
  ASSERT_NE(screen, nullptr);
  int darkBelow = 0;
  // The frame ends at y = 44. The scan covers its width from 46 to 110, where further lines would
  // fall, with both axes doubled because the screen picture has two pixels to a point.
  for (int y = 46 * 2; y < 110 * 2; ++y)
    for (int x = 20 * 2; x < 140 * 2; ++x) darkBelow += screen->colorAtPixel(x, y).rgbHex() != 0xFFFFFFu;
  EXPECT_EQ(darkBelow, 0) << "nothing is drawn under the frame";
  // With the height for four lines, all four show.
  text->setFrame(CGRectMake(20, 20, 120, 100));
  EXPECT_GT(text->drawnTextInkRect().height(), 60);
}

// The image has the size of the frame, so it fills the view without scaling. The caller adds the
// view to the window and so chooses whether it goes over or under a label.
std::shared_ptr<UIImageView> picture(CGRect frame) {
  auto view = std::make_shared<UIImageView>(frame);
  view->setImage(UIImage::imageWithColor(UIColor::redColor(), frame.size));
  return view;
}

TEST_F(LabelFitCheckTest, ListsTextThatAPictureOrAnOpaqueViewHidesOrThatRunsAcrossAPicture) {
  // Drawn after the text, over it.
  auto under = label("Hidden letters", CGRectMake(10, 10, 200, 30));
  // Starts at x = 60, over the later letters of a text that begins at x = 10; it is added after
  // the label and so drawn on top.
  window->addSubview(picture(CGRectMake(60, 15, 20, 20)));
  auto boxed = label("Boxed in", CGRectMake(10, 50, 200, 30));
  auto box = std::make_shared<UIView>(CGRectMake(30, 55, 40, 20));
  box->setBackgroundColor(UIColor::whiteColor());
  window->addSubview(box);
  // A button whose image runs into its title, drawn under it.
  auto crumb = UIButton::buttonWithType(UIButtonType::custom);
  crumb->setFrame(CGRectMake(10, 100, 84, 28));
  crumb->setTitle_forState("Contacts", UIControlStateNormal);
  crumb->setImage_forState(UIImage::imageWithColor(UIColor::blueColor(), {8, 14}), UIControlStateNormal);
  // Equal and opposite insets shift without resizing: the title moves 10 to the left and the image
  // 40 to the right, which brings them together.
  crumb->setTitleEdgeInsets({0, -10, 0, 10});
  crumb->setImageEdgeInsets({0, 40, 0, -40});
  window->addSubview(crumb);
  EXPECT_EQ(problems(), (std::vector<std::string>{"Hidden letters: covered by a picture", "Boxed in: covered by a view",
                                                   "Contacts: crosses a picture"}));
  EXPECT_TRUE(LabelFitCheck::describe(LabelFitCheck::misfitsOnScreen()).starts_with("\"Hidden letters\" covered by a picture at (10, 10) 200 x 30\n"));

  // Moved clear of the text, or see-through, nothing hides it.
  window->subviews()[1]->setFrame(CGRectMake(10, 35, 20, 10));
  // At half opacity the box still lies over the text but no longer hides it.
  box->setBackgroundColor(UIColor::colorWithWhite_alpha(1, 0.5));
  // Twice the earlier shift takes the image past the end of the title.
  crumb->setImageEdgeInsets({0, 80, 0, -80});
  EXPECT_EQ(problems(), std::vector<std::string>{});
  (void)under;
  (void)boxed;
}

TEST_F(LabelFitCheckTest, TextOnItsOwnBackdropOrOnAPresentedScreenIsNotCovered) {
  // A bubble holding its text, and a badge with its own background over an avatar's corner.
  window->addSubview(picture(CGRectMake(10, 10, 200, 40)));
  label("In its bubble", CGRectMake(20, 15, 150, 30));
  window->addSubview(picture(CGRectMake(10, 100, 48, 48)));
  // Hangs over the top and right edges of the avatar, yet its own background separates the text
  // from the picture.
  auto badge = label("99+", CGRectMake(40, 92, 44, 22));
  badge->setBackgroundColor(UIColor::redColor());
  window->addSubview(picture(CGRectMake(10, 200, 48, 48)));
  // Lies over the avatar and holds all of the label "12". The label also crosses the avatar's
  // right edge at x = 58, but this nearer picture is its backdrop, so nothing is reported.
  window->addSubview(picture(CGRectMake(40, 196, 40, 24)));
  label("12", CGRectMake(48, 198, 24, 20));
  // A picture filling its view beyond the frame, cut at the frame, short of the text below.
  label("Under the poster", CGRectMake(10, 442, 200, 24));
  auto poster = picture(CGRectMake(10, 400, 200, 40));
  poster->setImage(UIImage::imageWithColor(UIColor::redColor(), {200, 200}));
  // The 200 x 200 image has to fill 200 x 40, so it keeps its size and is centred on y = 420,
  // reaching from 320 to 520. Clipped it ends at 440, just above the label at 442; unclipped it
  // covers that label, as the next checks show.
  poster->setContentMode(UIViewContentMode::scaleAspectFill);
  poster->setClipsToBounds(true);
  window->addSubview(poster);
  EXPECT_EQ(problems(), std::vector<std::string>{});
  poster->setClipsToBounds(false);
  EXPECT_EQ(problems(), std::vector<std::string>{"Under the poster: covered by a picture"});
  poster->setClipsToBounds(true);

  // A screen presented over the labels hides them on purpose.
  auto root = std::make_shared<UIViewController>();
  window->setRootViewController(root);
  // Placed in the root controller's view, so that it belongs to the screen the sheet is presented
  // over.
  root->view()->addSubview(label("Under the sheet", CGRectMake(10, 300, 200, 30)));
  auto sheet = std::make_shared<UIViewController>();
  sheet->view()->setBackgroundColor(UIColor::whiteColor());
  root->presentViewController_animated_completion(sheet, false);
  advance(0);
  // The sheet is opaque and lies over the label, but a presented screen is not counted as a
  // covering view.
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

}  // namespace
