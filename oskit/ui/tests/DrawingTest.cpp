/*
 * Renders views, layers, text and image contexts into bitmaps and compares single pixels with the
 * expected colours. Geometry is given in points but colorAtPixel takes pixels, so a picture made
 * at scale 2 is read at doubled coordinates and one made at scale 1 at the same ones. Whole
 * screens come from imageOfScreen and lone views from imageOfView. The UIGraphics functions work
 * on a shared current context: a test begins it, draws, takes the picture and only then ends it.
 * The greyscale helpers near the end feed one table of cases that tells the resampling filters
 * apart by the grey they produce.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "UIKitFixture.h"
#include "oskit/ui/CGContext.h"
#include "oskit/ui/NSStringDrawing.h"
#include "oskit/ui/UIGraphics.h"
#include "oskit/ui/UIImageCodec.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UINavigationController.h"
#include "oskit/ui/UITabBarController.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UIViewRenderer.h"

using namespace oskit::ui;

namespace {
// The same blue as the bar tint in the first test: 27, 106 and 205 are 0x1B, 0x6A and 0xCD. The
// comparison holds only while the Display P3 components reach the picture unconverted.
const uint32_t kBlue = 0x1B6ACD;

// Serves as its own table's data source, so it has to be owned by a shared_ptr before its view
// loads; the test creates it with make_shared.
class Contacts : public UIViewController, public UITableViewDataSource {
 public:
  void viewDidLoad() override {
    view()->setBackgroundColor(UIColor::colorWithRGBHex(0xF4F5F8));
    table = UITableView::create(view()->bounds(), UITableViewStyle::plain);
    table->setAutoresizingMask(UIViewAutoresizingFlexibleWidth | UIViewAutoresizingFlexibleHeight);
    // shared_from_this gives a pointer to the base class, hence the cast. It needs an owning
    // shared_ptr to exist already, so a Contacts on the stack would fail here.
    table->setDataSource(std::static_pointer_cast<Contacts>(shared_from_this()));
    view()->addSubview(table);
  }
  long tableView_numberOfRowsInSection(UITableView&, long) override { return 30; }
  // A dequeued cell still carries the text of the row it served before, so the text is set on
  // every call and not just for new cells. Even rows give Latin text such as "Account 0" and odd
  // rows mix Chinese and Latin, so drawing the screen uses both scripts.
  std::shared_ptr<UITableViewCell> tableView_cellForRowAtIndexPath(UITableView& t, NSIndexPath ip) override {
    auto cell = t.dequeueReusableCellWithIdentifier("c");
    if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, "c");
    cell->textLabel()->setText(ip.row % 2 ? "张三 Zhang San" : "Account " + std::to_string(ip.row));
    return cell;
  }
  std::shared_ptr<UITableView> table;
};

// Takes a position in points and turns it into a pixel by the picture's own scale, cutting off any
// fraction: at scale 2 the point (5, 50) reads pixel (10, 100), and x = 150.5 reads column 301.
uint32_t rgbAt(const UIImage& image, double x, double y) {
  return image.colorAtPixel(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale())).rgbHex();
}
}  // namespace

class DrawingTest : public UIKitFixture {};

TEST_F(DrawingTest, ScreenWithBarsAndTableHasItsColoursWhereExpected) {
  auto tabs = std::make_shared<UITabBarController>();
  auto contacts = std::make_shared<Contacts>();
  contacts->setTitle("Contacts");
  auto nav = std::make_shared<UINavigationController>(contacts);
  nav->navigationBar()->setBarTintColor(UIColor::colorWithDisplayP3Red_green_blue_alpha(27 / 255.0, 106 / 255.0, 205 / 255.0, 1));
  nav->navigationBar()->setTitleTextAttributes(UIFont::boldSystemFontOfSize(17), UIColor::whiteColor());
  nav->setTabBarItem(std::make_shared<UITabBarItem>("Contacts", nullptr, 0));
  nav->tabBarItem()->setBadgeValue("99+");
  tabs->setViewControllers({nav});
  window->setRootViewController(tabs);

  auto screen = UIViewRenderer::imageOfScreen();
  ASSERT_NE(screen, nullptr);
  // 375 x 667 points at scale 2.
  EXPECT_EQ(screen->pixelWidth(), 750);
  EXPECT_EQ(screen->pixelHeight(), 1334);
  EXPECT_EQ(rgbAt(*screen, 5, 10), kBlue);     // bar background under the status bar
  EXPECT_EQ(rgbAt(*screen, 5, 50), kBlue);     // the bar itself
  // White differs from the 0xF4F5F8 behind the table, so this also shows that the table was laid
  // out and covers the controller's view.
  EXPECT_EQ(rgbAt(*screen, 300, 90), 0xFFFFFFu);  // an empty part of the first row
  EXPECT_EQ(rgbAt(*screen, 5, 640), 0xF7F7F7u);   // tab bar
  // The title is drawn in white somewhere across the bar's middle.
  bool whiteTitle = false;
  // Half a point is one pixel at scale 2, so no column between 150 and 230 is skipped. Only pure
  // white counts, which the softened edge of a letter would not give, and the search stops at the
  // first hit.
  for (double x = 150; x < 230 && !whiteTitle; x += 0.5) whiteTitle = rgbAt(*screen, x, 42) == 0xFFFFFFu;
  EXPECT_TRUE(whiteTitle);
  // The badge's red pill.
  CGRect slot = tabs->tabBar()->frameForItemAtIndex(0);
  // The screen is 667 points high and the tab bar 49, so the bar starts at 618 and this point lies
  // 12 below its top, at 630 or pixel row 1260. The x is taken from the item's slot, so it follows
  // the bar's layout.
  EXPECT_EQ(rgbAt(*screen, slot.midX() + 8.5, 667 - 49 + 3 + 9), 0xFF3B30u);

  auto path = std::filesystem::path(testing::TempDir()) / "contacts_screen.png";
  ASSERT_TRUE(UIViewRenderer::writePNG(*screen, path.string()));
  auto again = UIImage::imageWithContentsOfFile(path.string());
  ASSERT_NE(again, nullptr);
  // rgbAt uses the scale of the picture read back, so the point is converted by what the file gave
  // and not by the screen's scale.
  EXPECT_EQ(rgbAt(*again, 5, 50), kBlue);
  std::filesystem::remove(path);
}

TEST_F(DrawingTest, BordersCornersAndClippingShowInThePicture) {
  auto card = UIView::create(CGRectMake(0, 0, 100, 100));
  card->setBackgroundColor(UIColor::redColor());
  // Half the side of 100, so the card becomes a circle of radius 50 around (50, 50). The pixels
  // below are judged by their distance from that centre.
  card->layer().cornerRadius = 50;
  card->layer().borderWidth = 4;
  card->layer().borderColor = UIColor::blueColor();
  card->setClipsToBounds(true);
  // Reaches from 50 to 150 both ways, past the card's edge and over its lower right corner, so
  // without clipping the child would fill the corner at (97, 97).
  auto overflow = UIView::create(CGRectMake(50, 50, 100, 100));
  overflow->setBackgroundColor(UIColor::greenColor());
  card->addSubview(overflow);
  auto image = UIViewRenderer::imageOfView(*card, 1);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->colorAtPixel(2, 2).alpha(), 0);  // outside the round corner
  // About 28 from the centre, inside the border and left of the child, so the card's own
  // background shows.
  EXPECT_EQ(image->colorAtPixel(30, 30).rgbHex(), 0xFF0000u);
  EXPECT_EQ(image->colorAtPixel(70, 70).rgbHex(), 0x00FF00u);  // the child, clipped to the circle
  // 49 from the centre, within the ring from 46 to 50 that a border of width 4 takes up.
  EXPECT_EQ(image->colorAtPixel(50, 1).rgbHex(), 0x0000FFu);   // the border on top
  // About 66 from the centre: inside the child's frame but outside the circle.
  EXPECT_EQ(image->colorAtPixel(97, 97).alpha(), 0);
}

TEST_F(DrawingTest, ContextDrawsPathsRotatedAndClearsWithTheClearMode) {
  // Not opaque, so cleared pixels can become transparent, and at scale 1, so points and pixels are
  // the same.
  UIGraphicsBeginImageContextWithOptions({40, 20}, false, 1);
  CGContext* context = UIGraphicsGetCurrentContext();
  ASSERT_NE(context, nullptr);
  context->setFillColor(UIColor::blackColor());
  context->fillRect(CGRectMake(0, 0, 40, 20));
  // In this mode a stroke erases what lies under it, whatever its colour. With width 4 around y =
  // 10 it clears rows 8 to 11, which the check at (20, 10) reads; row 2 stays black.
  context->setBlendMode(CGBlendMode::clear);
  context->setLineWidth(4);
  context->beginPath();
  context->moveToPoint(0, 10);
  context->addLineToPoint(40, 10);
  context->strokePath();
  // Has to come before the red rectangle, which would otherwise erase too.
  context->setBlendMode(CGBlendMode::normal);
  context->saveGState();
  // The move comes first, so the turn is around (5, 5): a point (x, y) lands at (5 - y, 5 + x).
  // The rectangle with x 10 to 14 and y -2 to 0 therefore covers x 5 to 7 and y 15 to 19, and (6,
  // 17) is inside it. In the reverse order the offset itself would be turned as well.
  context->translateCTM(5, 5);
  context->rotateCTM(M_PI / 2);  // x now runs down
  context->setFillColor(UIColor::redColor());
  context->fillRect(CGRectMake(10, -2, 4, 2));
  context->restoreGState();
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  // The context begun above was the only one, so ending it leaves none current.
  EXPECT_EQ(UIGraphicsGetCurrentContext(), nullptr);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->colorAtPixel(20, 10).alpha(), 0);
  EXPECT_EQ(image->colorAtPixel(20, 2).rgbHex(), 0u);
  EXPECT_EQ(image->colorAtPixel(6, 17).rgbHex(), 0xFF0000u);
}

TEST_F(DrawingTest, TextMeasurementUsesRealLatinAndCjkFonts) {
  UIFont font = UIFont::systemFontOfSize(14);
  CGSize one = NSStringDrawing::sizeWithFont("Network Settings", font);
  CGSize two = NSStringDrawing::sizeWithFont("Network Settings Network Settings", font);
  // A range and not an exact width, since the figure depends on the font's metrics: 16 characters
  // at 14 points should take roughly 5 to 9 points each.
  EXPECT_GT(one.width, 80);
  EXPECT_LT(one.width, 140);
  // Two copies joined by a space are as wide as their parts; the tolerance of 1 leaves room for
  // rounding.
  EXPECT_NEAR(two.width, 2 * one.width + NSStringDrawing::sizeWithFont(" ", font).width, 1);
  EXPECT_NEAR(one.height, font.lineHeight(), 0.01);
  // CJK characters come from the CJK font: each is about one em wide.
  CGSize cjk = NSStringDrawing::sizeWithFont("微笑微笑", font);
  // Four characters of 14 points make 56, and 52 to 60 passes.
  EXPECT_NEAR(cjk.width, 4 * 14, 4);
  // Wrapped within a width the text takes several lines and never exceeds the width.
  CGRect box = NSStringDrawing::boundingRectWithSize_options_attributes(
      "The quick brown fox jumps over the lazy dog again and again", {100, 1000},
      NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingUsesFontLeading, font);
  EXPECT_LE(box.size.width, 100);
  // More than three line heights, so the text was broken into at least four lines.
  EXPECT_GT(box.size.height, 3 * one.height);
  auto label = std::make_shared<UILabel>();
  label->setText("微笑");
  label->setFont(font);
  // A zero size puts no limit on the label, so the text stays on one line, and the label rounds
  // its width up to a whole point so that the text is not cut for a fraction.
  EXPECT_EQ(label->sizeThatFits({0, 0}).width, std::ceil(NSStringDrawing::sizeWithFont("微笑", font).width));
}

TEST_F(DrawingTest, LayerContentsAndSublayersDrawBetweenBackgroundAndSubviews) {
  auto page = UIView::create(CGRectMake(0, 0, 40, 40));
  page->setBackgroundColor(UIColor::whiteColor());
  // A single pixel, so any red away from the corner shows that the contents were stretched to the
  // layer's size.
  page->layer().contents = UIImage::imageWithColor(UIColor::redColor(), {1, 1});
  auto annotation = std::make_shared<CALayer>();
  annotation->frame = CGRectMake(10, 10, 20, 20);
  annotation->contents = UIImage::imageWithColor(UIColor::blueColor(), {1, 1});
  annotation->opacity = 1;
  page->layer().addSublayer(annotation);
  // Covers 25 to 35 and so overlaps the sublayer, which covers 10 to 30. Pixel (28, 28) lies in
  // the contents, the sublayer and this view at once and shows which is drawn last.
  auto badge = UIView::create(CGRectMake(25, 25, 10, 10));
  badge->setBackgroundColor(UIColor::greenColor());
  page->addSubview(badge);
  auto image = UIViewRenderer::imageOfView(*page, 1);
  EXPECT_EQ(image->colorAtPixel(5, 5).rgbHex(), 0xFF0000u);    // the contents stretched over the view
  EXPECT_EQ(image->colorAtPixel(15, 15).rgbHex(), 0x0000FFu);  // the sublayer above them
  EXPECT_EQ(image->colorAtPixel(28, 28).rgbHex(), 0x00FF00u);  // the subview above both
  annotation->hidden = true;
  // The view is rendered afresh, so the hidden sublayer is gone and the red contents show through
  // at the same pixel.
  EXPECT_EQ(UIViewRenderer::imageOfView(*page, 1)->colorAtPixel(15, 15).rgbHex(), 0xFF0000u);
  // The local pointer still owns the layer; only its place in the parent's list goes.
  annotation->removeFromSuperlayer();
  EXPECT_TRUE(page->layer().sublayers().empty());
}

TEST_F(DrawingTest, InitialsDiscDrawnIntoAnImageContextIsRoundWithCentredText) {
  // What the avatar helpers do: fill a square, draw the initial, clip a circle round it.
  UIGraphicsBeginImageContextWithOptions({36, 36}, false, 0);
  CGContext* square = UIGraphicsGetCurrentContext();
  square->setFillColor(UIColor::colorWithRGBHex(0x5E97F6));
  square->fillRect(CGRectMake(0, 0, 36, 36));
  UIFont font = UIFont::systemFontOfSize(16);
  CGSize text = NSStringDrawing::sizeWithFont("张", font);
  // Centres the text by stepping back half its measured size from the middle: a text 16 wide
  // starts at 18 - 8 = 10. It must be measured with the font it is drawn in.
  square->drawText_atPoint("张", {18 - text.width / 2, 18 - text.height / 2}, font, UIColor::whiteColor());
  auto filled = UIGraphicsGetImageFromCurrentImageContext();
  // The picture was taken before this, and it is drawn into the second context after the first has
  // ended.
  UIGraphicsEndImageContext();
  UIGraphicsBeginImageContextWithOptions({36, 36}, false, 0);
  CGContext* round = UIGraphicsGetCurrentContext();
  round->beginPath();
  round->addEllipseInRect(CGRectMake(0, 0, 36, 36));
  // A clip affects only what is drawn afterwards, so it has to be set before the square is drawn.
  round->clip();
  round->drawImage_inRect(*filled, CGRectMake(0, 0, 36, 36));
  auto disc = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();

  // Scale 0 at the begin call means the screen's scale, here 2, so the disc is 72 x 72 pixels with
  // its centre at (36, 36). The pixel positions below count on that.
  EXPECT_EQ(disc->scale(), 2);
  EXPECT_EQ(disc->size(), (CGSize{36, 36}));
  EXPECT_EQ(disc->colorAtPixel(1, 1).alpha(), 0);
  // 26 pixels left of the centre: inside the circle of radius 36 but clear of the character, which
  // takes up about 32 pixels around the middle.
  EXPECT_EQ(disc->colorAtPixel(10, 36).rgbHex(), 0x5E97F6u);
  // White strokes of the character lie around the centre, balanced left and right.
  int left = 0, right = 0;
  // A window of 32 x 32 pixels around the centre, the size of one 16 point character at scale 2.
  // Column 36 splits it into equal halves.
  for (int y = 20; y < 52; ++y)
    for (int x = 20; x < 52; ++x)
      if (disc->colorAtPixel(x, y).rgbHex() == 0xFFFFFFu) (x < 36 ? left : right)++;
  EXPECT_GT(left, 10);
  EXPECT_GT(right, 10);
  // Holds while neither side has about three times the white of the other: 60 and 30 differ by 30,
  // below 45, but 60 and 20 differ by 40, which is not below 40.
  EXPECT_LT(std::abs(left - right), (left + right) / 2);
}

namespace {
// A picture one pixel high of the given grey levels, one point a pixel.
std::shared_ptr<UIImage> drawingGreyRow(const std::vector<uint8_t>& levels) {
  auto context = CGContext::createBitmap({static_cast<double>(levels.size()), 1}, 1);
  for (size_t x = 0; x < levels.size(); ++x) {
    // Each level fills exactly one pixel at scale 1, so no edge blends with its neighbour, and
    // dividing by 255 lets the byte come back unchanged.
    context->setFillColor(UIColor::colorWithWhite_alpha(levels[x] / 255.0, 1));
    context->fillRect(CGRectMake(static_cast<double>(x), 0, 1, 1));
  }
  return context->makeImage();
}

// The ways a picture gets stretched: as a layer's contents, through an image view, or drawn
// straight into a context. The last has no layer, so drawingGreyDrawn leaves both filters unused
// for it.
enum class DrawingPictureHolder { layerContents, imageView, contextAtLowQuality };

// The grey level at a pixel of the picture drawn `width` points wide, one point high, at scale 1.
int drawingGreyDrawn(DrawingPictureHolder holder, CALayerContentsFilter minification,
                     CALayerContentsFilter magnification, const std::shared_ptr<UIImage>& picture, double width,
                     int atPixel) {
  std::shared_ptr<UIImage> drawn;
  if (holder == DrawingPictureHolder::contextAtLowQuality) {
    auto context = CGContext::createBitmap({width, 1}, 1);
    // Applies to drawing that follows, so it is set before the picture is drawn.
    context->setInterpolationQuality(CGInterpolationQuality::low);
    context->drawImage_inRect(*picture, CGRectMake(0, 0, width, 1));
    drawn = context->makeImage();
  } else {
    std::shared_ptr<UIView> view;
    if (holder == DrawingPictureHolder::imageView) {
      auto imageView = std::make_shared<UIImageView>(CGRectMake(0, 0, width, 1));
      // Stretches the picture to the whole frame without keeping its proportions, so that the
      // width alone decides how far it is shrunk or enlarged.
      imageView->setContentMode(UIViewContentMode::scaleToFill);
      imageView->setImage(picture);
      view = imageView;
    } else {
      view = UIView::create(CGRectMake(0, 0, width, 1));
      view->layer().contents = picture;
    }
    // Image views and plain views take the same path from here: the filters go on the view's own
    // layer and must be set before it is rendered.
    view->layer().minificationFilter = minification;
    view->layer().magnificationFilter = magnification;
    drawn = UIViewRenderer::imageOfView(*view, 1);
  }
  // The three channels of a grey are equal, so red is enough. Rounding matters because a byte
  // divided by 255 and multiplied again can end just below its whole number.
  return static_cast<int>(std::lround(drawn->colorAtPixel(atPixel, 0).red() * 255));
}
}  // namespace

TEST_F(DrawingTest, ContentsFiltersChooseHowAPictureIsResampled) {
  using F = CALayerContentsFilter;
  using H = DrawingPictureHolder;
  // White at both ends, black in the middle, shrunk to one pixel: a box average is mid grey, a
  // bilinear sample at the centre only sees the two black pixels.
  const auto edgesWhite = drawingGreyRow({255, 0, 0, 255});
  // Black then white, enlarged to eight pixels: the fourth pixel is a quarter of the way up a
  // smooth ramp (96), or still black with nearest sampling.
  const auto blackThenWhite = drawingGreyRow({0, 255});
  // The grey must lie between lowest and highest, both included, and `what` names the failing row
  // in the message.
  struct Case {
    const char* what;
    H holder;
    F minification, magnification;
    std::shared_ptr<UIImage> picture;
    double width;
    int atPixel, lowest, highest;
  };
  // Shrinking 255, 0, 0, 255 to one pixel averages to 127.5, within 110 to 150. Enlarging 0, 255
  // to eight pixels puts the centre of pixel 3 at 3.5 / 8 * 2 = 0.875 in the source, 0.375 of the
  // way between the two pixel centres, so about 96 and within 86 to 106. The rows with a filter
  // set for the other direction show that it changes nothing.
  const Case cases[] = {
      {"standard, shrunk: averaged as always", H::layerContents, F::standard, F::standard, edgesWhite, 1, 0, 110, 150},
      {"linear, shrunk: sampled bilinearly", H::layerContents, F::linear, F::standard, edgesWhite, 1, 0, 0, 4},
      {"an image view's picture follows its layer", H::imageView, F::linear, F::standard, edgesWhite, 1, 0, 0, 4},
      {"a context at low quality", H::contextAtLowQuality, F::standard, F::standard, edgesWhite, 1, 0, 0, 4},
      {"linear magnification does not shrink", H::layerContents, F::standard, F::linear, edgesWhite, 1, 0, 110, 150},
      {"nearest, enlarged: hard steps", H::layerContents, F::standard, F::nearest, blackThenWhite, 8, 3, 0, 4},
      {"nearest minification does not enlarge", H::layerContents, F::nearest, F::standard, blackThenWhite, 8, 3, 86, 106},
  };
  for (const Case& c : cases) {
    const int grey = drawingGreyDrawn(c.holder, c.minification, c.magnification, c.picture, c.width, c.atPixel);
    EXPECT_GE(grey, c.lowest) << c.what;
    EXPECT_LE(grey, c.highest) << c.what;
  }
}

TEST_F(DrawingTest, AnImageContextGivesAPictureOnlyUpToTheLargestSurface) {
  for (double side : {double(UIImageCodec::kMaxSide), UIImageCodec::kMaxSide + 1.0}) {
    // Tries the limit and one beyond it along both axes; the other side stays 1 so that the
    // surface needs little memory.
    for (CGSize size : {CGSize{side, 1}, CGSize{1, side}}) {
      UIGraphicsBeginImageContextWithOptions(size, false, 1);
      auto image = UIGraphicsGetImageFromCurrentImageContext();
      // Ended before the checks and whether or not a picture came out, so that no context is left
      // current for the next round.
      UIGraphicsEndImageContext();
      if (side > UIImageCodec::kMaxSide) {
        EXPECT_EQ(image, nullptr) << side;
      } else {
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->size(), size);
      }
    }
  }
}
