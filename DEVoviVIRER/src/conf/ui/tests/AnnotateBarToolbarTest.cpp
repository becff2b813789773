// The annotation toolbar on a shared view of 1024 x 768: where the handle, panel, palette and
// more view go, what each click and kit status opens and closes, the palette drawn and its picks
// turned into the toolbar kit's pen codes, and the container that hosts the toolbar.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DEVoviVIRER/src/conf/ui/antToolBar/AnnotateBarMgr.h"
#include "DEVoviVIRER/src/conf/ui/antToolBar/AntContainer.h"
#include "DEVoviVIRER/src/conf/ui/tests/AntUiFixture.h"
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIAntToolbarModuleKitImpl.h"
#include "oskit/foundation/VirtualClockScope.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITipsView.h"
#include "testing/pictures/ReferencePictures.h"

using oskit::ui::CGPoint;
using oskit::ui::UIColor;
using oskit::ui::UITestDriver;

namespace annotate_bar_test {

const UIColor kHandleOn = UIColor::colorWithRed_green_blue_alpha(1, 0.5, 0, 1);
const UIColor kHandleOff = UIColor::colorWithRed_green_blue_alpha(0.5, 0, 0.5, 1);
const UIColor kPaletteBackground = UIColor::colorWithRed_green_blue_alpha(0.25, 0.25, 0.25, 1);
const UIColor kYellow = UIColor::colorWithRed_green_blue_alpha(1, 1, 0, 1);
// Handle 20 x 60, panel 60 wide, tools 40 x 40: the strip is 80 x 235.
constexpr double kHandleWidth = 20, kPanelWidth = 60, kToolSide = 40, kStripHeight = 4 * kToolSide + 75;

// Every test starts with the toolbar laid out on the shared view, its panel slid out of sight, and
// both the palette and the more view closed.
class AnnotateBarToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Nothing below works without the kits, so a failed start ends the test here instead of in a
    // null dereference.
    ASSERT_TRUE(sdk.ok());
    kit = ZAVudeRiv::shareInstance().antToolbarUIModuleKit();
    ASSERT_NE(kit, nullptr);
    parent->setFrame({{0, 0}, {1024, 768}});
    parent->setBackgroundColor(UIColor::whiteColor());
    manager->setAnnotationBarDelegate(owner);
    manager->createAntToolBar();
    // The manager is the kit's delegate, which is why the tests can call the TBUIAntToolbar
    // methods on it directly in place of the kit.
    kit->setAntToolbarDelegate(manager);
    manager->setAntToolBarWithParent(parent);
    // Comes last, because the positions are computed from the parent's size and the toolbar must
    // already be attached.
    manager->layoutViews();
  }

  // Searches the tool panel first, then the more view, and finds buttons even while those views
  // are off the screen. An unknown tag throws, which fails the test at once.
  oskit::ui::UIButton& Button(long tag) {
    for (const auto& view : manager->annotateToolbar()->toolPanel()->subviews())
      if (view->tag() == tag) return static_cast<oskit::ui::UIButton&>(*view);
    for (const auto& view : manager->moreView()->subviews())
      if (view->tag() == tag) return static_cast<oskit::ui::UIButton&>(*view);
    throw std::runtime_error("no tool " + std::to_string(tag));
  }
  // Open means attached to a parent. isHidden is a separate state, which layoutViews changes when
  // the parent has no size.
  bool PaletteOpen() const { return manager->paletteView()->superview() != nullptr; }
  bool MoreOpen() const { return manager->moreView()->superview() != nullptr; }

  // Records the tags the manager passes on to its owner, in order, so a test can check both which
  // clicks arrive and how often.
  struct Owner : AnnotationBarDelegate {
    void annotionBarButton(oskit::ui::UIButton& button) override { told.push_back(button.tag()); }
    std::vector<long> told;
  };

  // Declared first, so the virtual clock is in force before the pictures, kits and manager are
  // created and ends only after they are gone.
  oskit::VirtualClockScope clock;
  // The layout takes its measures from these picture sizes, so the expected frames hold only with
  // them. The plain, distinct colours let single pixels tell which picture was drawn.
  ant_ui_test::BundlePictures pictures{{
      {"antModule_ic_sidebar_on", {{kHandleWidth, 60}, kHandleOn}},
      {"antModule_ic_sidebar_off", {{kHandleWidth, 60}, kHandleOff}},
      {"antModule_ic_annotate_bg", {{kPanelWidth, 10}, UIColor::whiteColor()}},
      {"antModule_ic_annotate_brush", {{kToolSide, kToolSide}, UIColor::whiteColor()}},
      {"antModule_palette_bg", {{211, 140}, kPaletteBackground}},
      {"antModule_more_bg", {{211, 80}, kPaletteBackground}},
  }};
  ant_ui_test::SdkKits sdk;
  TBUIAntToolbarModuleKitImpl* kit = nullptr;
  std::shared_ptr<oskit::ui::UIView> parent = std::make_shared<oskit::ui::UIView>();
  std::shared_ptr<Owner> owner = std::make_shared<Owner>();
  std::shared_ptr<AnnotateBarMgr> manager = AnnotateBarMgr::init();
};

TEST_F(AnnotateBarToolbarTest, OnlyTheHandleShowsUntilTheKitLetsTheUserAnnotateThenThePanelSlidesIn) {
  // (768 - 235) / 2 = 266.5 for the top of the strip, and 266.5 + 117.5 = 384 for the middle of
  // the handle.
  const double stripY = (768 - kStripHeight) / 2, handleMidY = stripY + kStripHeight / 2;
  // The strip keeps its full width of 80 but starts at 1004, so the 60 points of the panel lie
  // beyond the right edge.
  EXPECT_EQ(manager->annotateToolbar()->frame(),
            (oskit::ui::CGRect{{1024 - kHandleWidth, stripY}, {kHandleWidth + kPanelWidth, kStripHeight}}));
  auto drawn = ant_ui_test::Drawn(*parent, "annotate-bar-hidden");
  EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*parent, "annotate_bar_hidden"));
  // Pixel 1014 is the middle of the handle, which spans 1004 to 1024. Pixel 990, checked below,
  // lies left of the strip and must still show the page.
  EXPECT_TRUE(ant_ui_test::Near(drawn->colorAtPixel(1014, int(handleMidY)), kHandleOn))
      << ant_ui_test::Describe(drawn->colorAtPixel(1014, int(handleMidY)));
  EXPECT_TRUE(ant_ui_test::Near(drawn->colorAtPixel(990, int(handleMidY)), UIColor::whiteColor()));

  manager->TBUIAntToolbar_ToolbarStatus(TBUIAntToolbarDelegate::kStatusMayAnnotate);
  manager->layoutViews();
  EXPECT_FALSE(manager->annotateToolbar()->isHiddenToolBar());
  EXPECT_TRUE(manager->annotateToolbar()->handle()->isSelected());
  drawn = ant_ui_test::Drawn(*parent, "annotate-bar-shown");
  EXPECT_TRUE(testkit::ReferencePictures::viewMatches(*parent, "annotate_bar_shown"));
  // The panel now starts at 964, so the handle spans 944 to 964 and is probed at 954. It shows the
  // other picture because it is selected.
  const double panelX = 1024 - kPanelWidth;
  EXPECT_TRUE(ant_ui_test::Near(drawn->colorAtPixel(int(panelX - 10), int(handleMidY)), kHandleOff));
  // The panel's backing is its grey-green tint at half strength over the white page.
  const UIColor tinted =
      UIColor::colorWithRed_green_blue_alpha((128 + 255) / 510.0, (138 + 255) / 510.0, (135 + 255) / 510.0, 1);
  // 3 points in and 5 down is clear of the tools, which start 10 in and 15 down, so only the
  // backing is sampled.
  EXPECT_TRUE(ant_ui_test::Near(drawn->colorAtPixel(int(panelX + 3), int(stripY + 5)), tinted))
      << ant_ui_test::Describe(drawn->colorAtPixel(int(panelX + 3), int(stripY + 5)));
  // The four tools stand in the panel from the top: brush, palette, eraser, more.
  const double toolX = (kPanelWidth - kToolSide) / 2;
  // Tags do not follow the order on screen. Each tool stands 40 + 15 below the previous one, at
  // 15, 70, 125 and 180; a last gap of 15 after 220 makes up the strip's 235.
  const std::vector<std::pair<long, double>> places{
      {1, 15}, {3, kToolSide + 30}, {2, 2 * kToolSide + 45}, {6, 3 * kToolSide + 60}};
  for (const auto& [tag, y] : places)
    EXPECT_EQ(Button(tag).frame(), (oskit::ui::CGRect{{toolX, y}, {kToolSide, kToolSide}})) << "tool " << tag;

  // Sliding to where the panel already is changes nothing but the handle's look.
  manager->annotateToolbar()->handle()->setSelected(false);
  // The handle was deselected by hand just before, so finding it selected again proves that the
  // call refreshes it even though the panel does not move.
  manager->annotateToolbar()->slideAnnotationTool(false);
  EXPECT_TRUE(manager->annotateToolbar()->handle()->isSelected());
  EXPECT_EQ(manager->annotateToolbar()->frame().origin.x, 1024 - kHandleWidth - kPanelWidth);

  // The kit takes the right away: the panel slides out and the open palette closes.
  manager->TBUIAntToolbar_ItemClick(Button(3));
  // Without this check the closing assertion at the end would also pass if the palette had never
  // opened.
  ASSERT_TRUE(PaletteOpen());
  manager->TBUIAntToolbar_ToolbarStatus(TBUIAntToolbarDelegate::kStatusMayNotAnnotate);
  EXPECT_TRUE(manager->annotateToolbar()->isHiddenToolBar());
  EXPECT_FALSE(manager->annotateToolbar()->handle()->isSelected());
  EXPECT_EQ(manager->annotateToolbar()->frame().origin.x, 1024 - kHandleWidth);
  EXPECT_FALSE(PaletteOpen());
}

TEST_F(AnnotateBarToolbarTest, AParentWithoutSizeHidesEverythingUntilItHasOne) {
  // An empty frame stands for a parent that has not been laid out yet.
  parent->setFrame({});
  manager->layoutViews();
  EXPECT_TRUE(manager->annotateToolbar()->isHidden());
  EXPECT_TRUE(manager->paletteView()->isHidden());
  EXPECT_TRUE(manager->moreView()->isHidden());
  parent->setFrame({{0, 0}, {800, 600}});
  manager->layoutViews();
  EXPECT_FALSE(manager->annotateToolbar()->isHidden());
  EXPECT_FALSE(manager->paletteView()->isHidden());
  EXPECT_EQ(manager->annotateToolbar()->frame().origin.x, 800 - kHandleWidth);
  // The palette sits left of the strip, half a handle over it; the more view below the strip's middle.
  EXPECT_EQ(manager->paletteView()->frame().origin.x, 800 - (kHandleWidth + kPanelWidth) - 211 + kHandleWidth / 2);
  // 182.5 + 176.25 - 8 = 350.75, that is three quarters down the strip and 8 points up.
  EXPECT_EQ(manager->moreView()->frame().origin.y, (600 - kStripHeight) / 2 + 0.75 * kStripHeight - 8);
}

TEST_F(AnnotateBarToolbarTest, ClicksOpenAtMostOneOfPaletteAndMoreView) {
  // One click and the state expected right after it. The steps share one manager, so each starts
  // from what the previous one left, and reordering them changes the expectations.
  struct Step {
    long tag;
    bool palette;
    bool more;
  };
  // From both closed, in order.
  const std::vector<Step> steps{
      {3, true, false},                                         // palette opens
      {3, false, false},                                        // and closes
      {3, true, false},  {6, false, true},                      // more closes the palette and opens
      {6, false, false}, {3, true, false},  {1, false, false},  // brush closes both
      {6, false, true},  {5, false, false},                     // clean screen closes the more view
      {6, false, true},  {4, false, false},                     // so does the arrow
      {3, true, false},  {2, false, false},                     // eraser closes both
      {6, false, true},  {1, false, false},                     // brush closes the more view
      {6, false, true},  {2, false, false},                     // so does the eraser
  };
  for (const Step& step : steps) {
    manager->TBUIAntToolbar_ItemClick(Button(step.tag));
    EXPECT_EQ(PaletteOpen(), step.palette) << "after tool " << step.tag;
    EXPECT_EQ(MoreOpen(), step.more) << "after tool " << step.tag;
  }
  // Tool 6 occurs six times in the steps, and every one of these clicks reaches the owner, the
  // closing ones included. Clicks on the other tools are not passed on.
  EXPECT_EQ(owner->told, (std::vector<long>{6, 6, 6, 6, 6, 6}));

  manager->TBUIAntToolbar_ItemClick(Button(3));
  // The palette hangs on the shared view beside the toolbar, not inside it.
  EXPECT_EQ(manager->paletteView()->superview(), parent.get());
  // Tags just below and above the tools' range, and one far off, must neither close the open
  // palette nor reach the owner.
  for (long tag : {0L, 7L, 100L}) {
    oskit::ui::UIButton stranger;
    stranger.setTag(tag);
    manager->TBUIAntToolbar_ItemClick(stranger);
    EXPECT_TRUE(PaletteOpen()) << "tag " << tag;
  }
  EXPECT_EQ(owner->told.size(), 6u);
}

// The more view holds the clean-screen button on its left and the arrow on its right, each
// nearly half of it, neither over the other.
TEST_F(AnnotateBarToolbarTest, TheMoreViewHoldsCleanScreenLeftAndTheArrowRight) {
  manager->TBUIAntToolbar_ItemClick(Button(6));
  ASSERT_TRUE(MoreOpen());
  // Bounds rather than frame, since the buttons' frames are given in the more view's own
  // coordinates.
  const oskit::ui::CGRect more = manager->moreView()->bounds();
  const oskit::ui::CGRect clean = Button(5).frame(), arrow = Button(4).frame();
  for (const oskit::ui::CGRect& button : {clean, arrow}) {
    EXPECT_GE(button.origin.x, 0);
    EXPECT_GE(button.origin.y, 0);
    EXPECT_LE(button.maxX(), more.size.width);
    EXPECT_LE(button.maxY(), more.size.height);
    // Loose limits on purpose: they catch a collapsed button without fixing the exact share each
    // one gets.
    EXPECT_GT(button.size.width, more.size.width / 3);
    EXPECT_GT(button.size.height, more.size.height / 2);
  }
  EXPECT_LE(clean.maxX(), arrow.origin.x);
}

TEST_F(AnnotateBarToolbarTest, KitStatusesShowHideOrSlideTheToolbarAndOthersChangeNothing) {
  manager->TBUIAntToolbar_ItemClick(Button(6));
  // Hiding the strip also has to close the more view, which is not a part of it and would
  // otherwise stay on the board.
  manager->TBUIAntToolbar_ToolbarStatus(AnnotateBarMgr::kStatusHide);
  EXPECT_TRUE(manager->annotateToolbar()->isHidden());
  EXPECT_FALSE(MoreOpen());
  manager->TBUIAntToolbar_ToolbarStatus(AnnotateBarMgr::kStatusShow);
  EXPECT_FALSE(manager->annotateToolbar()->isHidden());

  manager->TBUIAntToolbar_ItemClick(Button(3));
  // Taken after the palette is open, so the loop can show that neither the strip nor the palette
  // reacts.
  const auto frame = manager->annotateToolbar()->frame();
  for (uint64_t status : {0ULL, 3ULL, 5ULL, 6ULL, 7ULL, 9ULL, 16ULL}) {
    manager->TBUIAntToolbar_ToolbarStatus(status);
    EXPECT_FALSE(manager->annotateToolbar()->isHidden()) << status;
    // isHidden speaks of the whole strip, isHiddenToolBar of the panel being slid out. The fixture
    // never slides it in, so the second stays true throughout.
    EXPECT_TRUE(manager->annotateToolbar()->isHiddenToolBar()) << status;
    EXPECT_EQ(manager->annotateToolbar()->frame(), frame) << status;
    EXPECT_TRUE(PaletteOpen()) << status;
  }
}

TEST_F(AnnotateBarToolbarTest, TheHandleSlidesThePanelAndClosingItClosesThePalette) {
  auto& handle = *manager->annotateToolbar()->handle();
  ASSERT_TRUE(UITestDriver::tap(handle));
  EXPECT_FALSE(manager->annotateToolbar()->isHiddenToolBar());
  EXPECT_TRUE(handle.isSelected());
  // An open panel is a child of the strip. Once closed it has no parent at all, as checked below,
  // so sliding out is more than a change of position.
  EXPECT_EQ(manager->annotateToolbar()->toolPanel()->superview(), manager->annotateToolbar().get());
  manager->TBUIAntToolbar_ItemClick(Button(3));
  ASSERT_TRUE(PaletteOpen());
  ASSERT_TRUE(UITestDriver::tap(handle));
  EXPECT_TRUE(manager->annotateToolbar()->isHiddenToolBar());
  EXPECT_FALSE(handle.isSelected());
  EXPECT_EQ(manager->annotateToolbar()->toolPanel()->superview(), nullptr);
  EXPECT_FALSE(PaletteOpen());
}

TEST_F(AnnotateBarToolbarTest, ATapOnAPanelOfDisabledToolsTellsWhoGrantsTheRight) {
  // The tip is looked for in the view above the shared one, so the shared view is moved into a
  // page of the same size.
  auto page = std::make_shared<oskit::ui::UIView>();
  page->setFrame(parent->frame());
  parent->removeFromSuperview();
  page->addSubview(parent);
  // The panel has to be slid in first, because a closed one is attached to nothing and could not
  // be tapped.
  manager->TBUIAntToolbar_ToolbarStatus(TBUIAntToolbarDelegate::kStatusMayAnnotate);
  manager->layoutViews();
  auto& panel = *manager->annotateToolbar()->toolPanel();
  // At y 230, between the end of the last tool at 220 and the strip's end at 235.
  const CGPoint gap{5, kStripHeight - 5};  // below the tools

  // Only the eraser stays enabled. One usable tool is enough to keep the tip away.
  for (long tag : {1L, 2L, 3L, 6L}) Button(tag).setEnabled(tag == 2);
  ASSERT_TRUE(UITestDriver::tapAtPoint(panel, gap));
  EXPECT_EQ(oskit::ui::UITipsView::currentInView(*page), nullptr);

  Button(2).setEnabled(false);
  ASSERT_TRUE(UITestDriver::tapAtPoint(panel, gap));
  auto tip = oskit::ui::UITipsView::currentInView(*page);
  ASSERT_NE(tip, nullptr);
  // The text equals its key in this setup, so the check does not depend on a translation.
  EXPECT_EQ(tip->text(), "ant_msg_authorized_by");
}

TEST_F(AnnotateBarToolbarTest, ThePaletteShowsFiveColoursAndTwoWidthsAndPicksBecomeTheKitsPen) {
  manager->TBUIAntToolbar_ItemClick(Button(3));
  auto& palette = *manager->paletteView();
  // Moved to the origin so that the pixel positions below can be counted from the palette's own
  // corner.
  palette.setFrame({{0, 0}, palette.frame().size});
  auto drawn = ant_ui_test::Drawn(palette, "annotate-bar-palette");
  ASSERT_NE(drawn, nullptr);
  // Colour cells: 181 points wide, five cells 5 apart; widths: two cells 20 apart; rows 40 high.
  const std::vector<UIColor> colours{UIColor::redColor(), kYellow, UIColor::greenColor(), UIColor::blueColor(),
                                     UIColor::blackColor()};
  // (181 - 30) / 5 = 30.2 points for each cell.
  const double colourCell = (181 - 6 * 5) / 5.0;
  for (size_t i = 0; i < colours.size(); ++i) {
    // The leading 10 is the picker's offset inside the palette. The centres come out at 30, 65,
    // 100, 135 and 170.
    const int x = int(10 + 5 * (i + 1) + i * colourCell + colourCell / 2);
    EXPECT_TRUE(ant_ui_test::Near(drawn->colorAtPixel(x, 30), colours[i]))
        << "cell " << i << " " << ant_ui_test::Describe(drawn->colorAtPixel(x, 30));
  }
  // The picked cell carries no mark: its edge shows its colour like the others.
  EXPECT_TRUE(ant_ui_test::Near(drawn->colorAtPixel(int(10 + 5 + 3), 30), UIColor::redColor()));
  // (181 - 60) / 2 = 60.5, which puts the two sampled columns at 60 and 140.
  const double widthCell = (181 - 3 * 20) / 2.0;
  for (int i = 0; i < 2; ++i) {
    const int x = int(10 + 20 * (i + 1) + i * widthCell + widthCell / 2);
    int black = 0;
    // Walks down one pixel column over the full height of the row; the number of black pixels is
    // the thickness of the stroke drawn there.
    for (int y = 65; y < 105; ++y) black += ant_ui_test::Near(drawn->colorAtPixel(x, y), UIColor::blackColor(), 0.2);
    EXPECT_EQ(black, i == 0 ? 2 : 6) << "width cell " << i;
  }

  // Blue, then the wide pen: each pick closes the palette and sends both codes.
  ASSERT_TRUE(UITestDriver::tapAtPoint(*manager->colorPicker(), {5 + 3 * (colourCell + 5) + colourCell / 2, 20}));
  EXPECT_FALSE(PaletteOpen());
  EXPECT_EQ(manager->colorPicker()->pickedIndex(), 3u);
  // The kit's codes count from 1: picked index 3 becomes 4, and the untouched first width becomes
  // 1.
  EXPECT_EQ(kit->strokeColor(), 4u);
  EXPECT_EQ(kit->strokeWidth(), 1u);
  // The colour pick closed the palette, so it has to be opened again before the width picker can
  // be tapped.
  manager->TBUIAntToolbar_ItemClick(Button(3));
  ASSERT_TRUE(UITestDriver::tapAtPoint(*manager->widthPicker(), {20 + widthCell + 20 + widthCell / 2, 20}));
  // The colour chosen earlier must survive a pick of width only.
  EXPECT_EQ(kit->strokeColor(), 4u);
  EXPECT_EQ(kit->strokeWidth(), 2u);
  // Code 2 stands for a pen 6 wide, the same thickness as the six black pixels counted in the
  // second width cell.
  EXPECT_EQ(TBUIAntToolbarModuleKitImpl::penWidthOfIndex(kit->strokeWidth()), 6.0);
}

TEST_F(AnnotateBarToolbarTest, AManagerGoneTakesItsOpenPaletteOrMoreViewOffTheBoard) {
  for (long opened : {3L, 6L}) {
    auto board = std::make_shared<oskit::ui::UIView>(oskit::ui::CGRect{{0, 0}, {1024, 768}});
    // A manager of its own, apart from the fixture's, so that the test can let it go while the
    // board lives on.
    auto bar = AnnotateBarMgr::init();
    bar->createAntToolBar();
    bar->setAntToolBarWithParent(board);
    bar->layoutViews();
    // A loose button will do, as the manager goes by the tag of the button it is given.
    oskit::ui::UIButton item;
    item.setTag(opened);
    bar->TBUIAntToolbar_ItemClick(item);
    // Held weakly, so that the test itself does not keep the view alive and spoil the last check.
    std::weak_ptr<oskit::ui::UIView> open = opened == 3 ? bar->paletteView() : bar->moreView();
    ASSERT_EQ(open.lock()->superview(), board.get()) << "tool " << opened;
    // The owner takes the strip away, as the conference screen does, and lets the manager go.
    bar->annotateToolbar()->removeFromSuperview();
    // Gives up the test's only strong reference. The palette or more view is still on the board at
    // this point and has to be taken off as the manager goes.
    bar.reset();
    EXPECT_TRUE(board->subviews().empty()) << "tool " << opened;
    // An empty board alone would not show that the view was freed; this does.
    EXPECT_TRUE(open.expired()) << "tool " << opened;
  }
}

// Needs neither kits nor pictures, so it runs without the fixture.
TEST(TBSegmentedPickerTest, CellsAndTheCellUnderAPoint) {
  TBSegmentedPicker picker;
  picker.setFrame({{0, 0}, {100, 40}});
  picker.setNumberOfCompnents(4);
  picker.setSpace(4);
  // (100 - 5 * 4) / 4 = 20 wide, each after a gap.
  EXPECT_EQ(picker.rectOfIndex(0), (oskit::ui::CGRect{{4, 0}, {20, 40}}));
  // 4 + 3 * (20 + 4) = 76, which leaves the last gap of 4 up to 100.
  EXPECT_EQ(picker.rectOfIndex(3), (oskit::ui::CGRect{{76, 0}, {20, 40}}));
  // A point maps to the quarter of the width it falls in, 25 points each: 24.9 gives 0 and 25
  // gives 1, although the second cell is drawn only from 28. Points outside are held to the
  // nearest end, so -3 gives 0 and 500 gives 3.
  struct Case {
    CGPoint point;
    size_t index;
  };
  // Gaps count to the cell whose quarter they lie in; the far edge and beyond stay on the last cell.
  for (const Case& c : std::vector<Case>{
           {{0, 5}, 0}, {{24.9, 5}, 0}, {{25, 5}, 1}, {{99, 5}, 3}, {{100, 5}, 3}, {{500, 5}, 3}, {{-3, 5}, 0}})
    EXPECT_EQ(picker.indexOfPoint(c.point), c.index) << c.point.x;
  picker.setDirection(1);
  // In this direction the cells are stacked without gaps: 40 / 4 = 10 high each, so the third
  // starts at 20 and takes the full width.
  EXPECT_EQ(picker.rectOfIndex(2), (oskit::ui::CGRect{{0, 20}, {100, 10}}));
  // Only y counts now: 35 / 10 gives 3 and 9 / 10 gives 0, whatever x is.
  EXPECT_EQ(picker.indexOfPoint({90, 35}), 3u);
  EXPECT_EQ(picker.indexOfPoint({90, 9}), 0u);
}

TEST_F(AnnotateBarToolbarTest, TheContainerFillsTheAnnotationViewAndCarriesTheToolbar) {
  auto container = std::make_shared<AntContainer>();
  auto board = std::make_shared<oskit::ui::UIView>();
  container->addSubview(board);
  container->setAntView(board);
  container->setFrame({{0, 0}, {640, 360}});
  // Takes the toolbar over from the fixture's shared view, since a view has one parent at a time.
  container->addAntToolbar(manager);
  EXPECT_EQ(manager->annotateToolbar()->superview(), container.get());
  // Called directly instead of waiting for a layout pass. It stretches the board and places the
  // toolbar anew for the width of 640, so the handle starts at 620.
  container->layoutSubviews();
  EXPECT_EQ(board->frame(), container->bounds());
  EXPECT_EQ(manager->annotateToolbar()->frame().origin.x, 640 - kHandleWidth);
  // Puts the board above the toolbar, so that the checks below can see whether the order changes.
  // The last subview is the frontmost one.
  container->bringSubviewToFront(board.get());
  container->setHiddenAnnotaion(true);
  EXPECT_EQ(container->subviews().back(), board);
  // Showing the annotation brings the toolbar back to the front, while hiding it above left the
  // order alone.
  container->setHiddenAnnotaion(false);
  EXPECT_EQ(container->subviews().back().get(), manager->annotateToolbar().get());
  container->removeAntToolbar();
  EXPECT_EQ(manager->annotateToolbar()->superview(), nullptr);
}

}  // namespace annotate_bar_test
