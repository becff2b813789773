/*
 * Drives the controls as a user would, with taps, typing and scrolling from UITestDriver, and
 * checks the values, events and layout that result. Each test places its controls in the fixture's
 * window, so taps given in window coordinates reach them. Delegates and actions record what they
 * are told in counters or lists, which lets a test also prove that something was not reported. The
 * repeat-tap test moves the fixture's clock by hand.
 */
#include <gtest/gtest.h>

#include "UIKitFixture.h"
#include "oskit/ui/UICollectionView.h"
#include "oskit/ui/UIPageControl.h"
#include "oskit/ui/UISearchBar.h"
#include "oskit/ui/UISegmentedControl.h"
#include "oskit/ui/UISlider.h"
#include "oskit/ui/UISwitch.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITextView.h"

using namespace oskit::ui;

class ControlsTest : public UIKitFixture {
 protected:
  // Returns the pointer it was given with its full type, so creation and placing fit in one
  // expression.
  template <class T>
  std::shared_ptr<T> place(std::shared_ptr<T> view) {
    window->addSubview(view);
    return view;
  }
};

TEST_F(ControlsTest, ValueControlsChangeOnTapAndReport) {
  int changes = 0;
  auto count = [&](UIControl&) { ++changes; };
  auto toggle = place(std::make_shared<UISwitch>(CGRectMake(10, 10, 0, 0)));
  toggle->addTarget_action_forControlEvents(count, UIControlEventValueChanged);
  UITestDriver::tap(*toggle);
  EXPECT_TRUE(toggle->isOn());

  auto segments = place(std::make_shared<UISegmentedControl>(std::vector<std::string>{"All", "Unread", "Mine"},
                                                             CGRectMake(10, 60, 300, 30)));
  segments->addTarget_action_forControlEvents(count, UIControlEventValueChanged);
  // Three segments share 300 points, 100 each, so 250 points into the control falls in the third,
  // index 2.
  UITestDriver::tapAtPoint(*window, {10 + 250, 75});
  EXPECT_EQ(segments->selectedSegmentIndex(), 2);
  UITestDriver::tapAtPoint(*window, {10 + 250, 75});  // the same segment again: no change

  auto slider = place(std::make_shared<UISlider>(CGRectMake(0, 100, 200, 30)));
  slider->setMaximumValue(10);
  slider->addTarget_action_forControlEvents(count, UIControlEventValueChanged);
  // The slider starts at x 0 and is 200 wide: 150 / 200 of the maximum 10 gives 7.5.
  UITestDriver::tapAtPoint(*window, {150, 115});
  EXPECT_FLOAT_EQ(slider->value(), 7.5f);
  // A value set in code is clamped to the maximum and sends no event.
  slider->setValue(99);
  EXPECT_FLOAT_EQ(slider->value(), 10);
  // One change each from the switch, the first segment tap and the slider tap.
  EXPECT_EQ(changes, 3);
}

TEST_F(ControlsTest, PageControlKeepsOneDotSubviewPerPage) {
  auto dots = place(std::make_shared<UIPageControl>(CGRectMake(0, 0, 200, 20)));
  dots->setNumberOfPages(4);
  dots->setCurrentPage(1);
  ASSERT_EQ(dots->subviews().size(), 4u);
  // The dot of the current page is solid white, the others half transparent.
  EXPECT_EQ(dots->subviews()[1]->backgroundColor(), UIColor::whiteColor());
  EXPECT_EQ(dots->subviews()[0]->backgroundColor(), UIColor::colorWithWhite_alpha(1, 0.5));
  // Past the end, the page is clamped to the last of four, index 3.
  dots->setCurrentPage(9);
  EXPECT_EQ(dots->currentPage(), 3);
  // A tap near the left edge goes back one page, from 3 to 2, and does not jump to the dot nearest
  // the finger.
  UITestDriver::tapAtPoint(*window, {5, 10});
  EXPECT_EQ(dots->currentPage(), 2);
  dots->setHidesForSinglePage(true);
  dots->setNumberOfPages(1);
  EXPECT_TRUE(dots->isHidden());
}

TEST_F(ControlsTest, TextViewEditsAtTheSelectionInUtf16Units) {
  struct Delegate : UITextViewDelegate {
    int changed = 0;
    void textViewDidChange(UITextView&) override { ++changed; }
    bool textView_shouldChangeTextInRange_replacementText(UITextView&, NSRange, const std::string& t) override {
      return t != "\n";  // the chat input sends on return instead of adding a line
    }
  };
  auto delegate = std::make_shared<Delegate>();
  auto view = place(std::make_shared<UITextView>(CGRectMake(0, 0, 200, 36)));
  view->setDelegate(delegate);
  UITestDriver::tap(*view);
  UITestDriver::typeText("hi \U0001F600 there");
  // "hi " is three units long, so this puts the cursor just before the emoji.
  view->setSelectedRange({3, 0});
  UITestDriver::typeText("[wx]");
  EXPECT_EQ(view->text(), "hi [wx]\U0001F600 there");
  // The three units of "hi " and the four of "[wx]" put the emoji at 7 and 8. One backward delete
  // must take both units, or half a surrogate pair would remain.
  view->setSelectedRange({9, 0});  // after the emoji's two units
  UITestDriver::deleteBackward();
  EXPECT_EQ(view->text(), "hi [wx] there");
  UITestDriver::pressReturn();
  EXPECT_EQ(view->text(), "hi [wx] there");
  // The two typed strings and the delete count once each; the refused return does not count.
  EXPECT_EQ(delegate->changed, 3);
  // Growing text: more lines need more height.
  CGFloat oneLine = view->sizeThatFits({200, 0}).height;
  view->setText("a long line of chat text that needs to wrap onto several lines in the input");
  EXPECT_GT(view->sizeThatFits({200, 0}).height, 2 * oneLine - 16);
}

TEST_F(ControlsTest, SearchBarReportsTypingSearchAndCancel) {
  struct Delegate : UISearchBarDelegate {
    std::vector<std::string> events;
    void searchBar_textDidChange(UISearchBar&, const std::string& t) override { events.push_back("change " + t); }
    void searchBarSearchButtonClicked(UISearchBar& s) override { events.push_back("search " + s.text()); }
    void searchBarCancelButtonClicked(UISearchBar&) override { events.push_back("cancel"); }
  };
  auto delegate = std::make_shared<Delegate>();
  auto bar = place(std::make_shared<UISearchBar>(CGRectMake(0, 64, 375, 44)));
  bar->setDelegate(delegate);
  bar->setShowsCancelButton_animated(true, false);
  // The typing below needs the field this tap focuses, so a miss ends the test here.
  ASSERT_TRUE(UITestDriver::tapText("Search"));
  UITestDriver::typeText("zh");
  UITestDriver::pressReturn();
  UITestDriver::tapText("Cancel");
  // The typed string arrives as one change, and cancelling adds no change event of its own.
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"change zh", "search zh", "cancel"}));
}

namespace {
// Data source and delegate in one: it serves a single kind of cell, tagged with its item number,
// and records the selected items.
class Grid : public UICollectionViewDataSource, public UICollectionViewDelegate {
 public:
  long items = 100;
  int made = 0;
  std::vector<long> selected;
  long collectionView_numberOfItemsInSection(UICollectionView&, long) override { return items; }
  std::shared_ptr<UICollectionViewCell> collectionView_cellForItemAtIndexPath(UICollectionView& v,
                                                                              NSIndexPath ip) override {
    auto cell = v.dequeueReusableCellWithReuseIdentifier_forIndexPath("item", ip);
    cell->setTag(ip.item());
    return cell;
  }
  void collectionView_didSelectItemAtIndexPath(UICollectionView&, NSIndexPath ip) override {
    selected.push_back(ip.item());
  }
};
}  // namespace

TEST_F(ControlsTest, CollectionViewFlowsItemsIntoRowsAndReusesCells) {
  auto grid = std::make_shared<Grid>();
  // The spacing is left at the layout's default, which the numbers below show to be 10.
  UICollectionViewFlowLayout layout;
  layout.itemSize = {100, 100};
  layout.sectionInset = {10, 10, 10, 10};
  auto view = place(std::make_shared<UICollectionView>(CGRectMake(0, 0, 340, 300), layout));
  int made = 0;
  view->registerClass_forCellWithReuseIdentifier(
      [&] {
        ++made;
        return std::make_shared<UICollectionViewCell>();
      },
      "item");
  view->setDataSource(grid);
  view->setDelegate(grid);
  view->reloadData();
  // Three items of 100 with spacing 10 fit between insets of 10 in 340 points.
  EXPECT_EQ(view->frameForItemAtIndexPath({0, 2}), CGRectMake(230, 10, 100, 100));
  // The fourth item starts the second row: 10 inset + 100 height + 10 spacing = 120.
  EXPECT_EQ(view->frameForItemAtIndexPath({0, 3}), CGRectMake(10, 120, 100, 100));
  // 100 items at three a row need 34 rows, the last holding one item; with 33 gaps and both insets
  // that makes 3750.
  EXPECT_EQ(view->contentSize().height, 10 + 34 * 100 + 33 * 10 + 10);
  // Rows start at 10, 120 and 230, and the next at 340 lies below the 300-point view, so three
  // rows of three are visible.
  EXPECT_EQ(view->visibleCells().size(), 9u);
  int firstMade = made;
  UITestDriver::scroll(*view, 0, -2000);
  // Rows are 110 apart, so a 300-point view can touch four of them at some offsets. That allows
  // one extra row of cells; the rest must be reused.
  EXPECT_LE(made, firstMade + 3);
  // At offset 2000 the first visible row is row 18, which spans 1990 to 2090 and holds items 54 to
  // 56.
  ASSERT_NE(view->cellForItemAtIndexPath({0, 55}), nullptr);
  UITestDriver::tap(*view->cellForItemAtIndexPath({0, 55}));
  EXPECT_EQ(grid->selected, std::vector<long>{55});
}

TEST_F(ControlsTest, PullPastTheEndsRefreshesAndLoadsMore) {
  auto list = place(std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 400)));
  list->setContentSize({320, 1000});
  int refreshes = 0, loads = 0;
  list->setRefreshHeader(std::make_shared<UIPullRefreshHeader>([&] { ++refreshes; }));
  list->setRefreshFooter(std::make_shared<UIPullRefreshFooter>([&] { ++loads; }));
  // The footer sits right below the content, which is 1000 high.
  EXPECT_EQ(list->refreshFooter()->frame().origin.y, 1000);

  // A positive distance pulls the content down past its top; a negative one moves towards the end.
  UITestDriver::scroll(*list, 0, 30);  // not far enough
  EXPECT_EQ(refreshes, 0);
  EXPECT_EQ(list->contentOffset().y, 0);
  UITestDriver::scroll(*list, 0, 60);
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(list->refreshHeader()->isRefreshing());
  EXPECT_EQ(list->refreshHeader()->stateLabel()->text(), "Loading...");
  UITestDriver::scroll(*list, 0, 60);  // already refreshing
  EXPECT_EQ(refreshes, 1);
  list->refreshHeader()->endRefreshing();
  EXPECT_EQ(list->refreshHeader()->state(), UIPullRefreshState::idle);

  // Reaching the end exactly does not load more; the list has to be pulled past it.
  UITestDriver::scroll(*list, 0, -600);  // the end of the content: 1000 - 400
  EXPECT_EQ(list->contentOffset().y, 600);
  EXPECT_EQ(loads, 0);
  UITestDriver::scroll(*list, 0, -50);
  EXPECT_EQ(loads, 1);
  list->refreshFooter()->endRefreshingWithNoMoreData();
  // The same pull that loaded before now does nothing, because the footer was told there is no
  // more data.
  UITestDriver::scroll(*list, 0, -50);
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(list->refreshFooter()->stateLabel()->text(), "No more data");
}

TEST_F(ControlsTest, RepeatTapGuardDropsTapsWithinItsIntervalOnly) {
  auto button = place(std::make_shared<UIControl>(CGRectMake(0, 0, 40, 40)));
  std::vector<std::string> actions;
  button->addTarget_action_forControlEvents([&](UIControl&) { actions.push_back("first"); },
                                            UIControlEventTouchUpInside);
  button->addTarget_action_forControlEvents([&](UIControl&) { actions.push_back("second"); },
                                            UIControlEventTouchUpInside);

  // Without an interval every tap passes.
  UITestDriver::tap(*button);
  UITestDriver::tap(*button);
  // Two taps with two actions each.
  EXPECT_EQ(actions.size(), 4u);
  EXPECT_FALSE(button->urc_ignoreEvent());

  // With one, the whole first tap passes (both actions, its touch-down does not arm the guard),
  // taps within the interval are dropped, and the guard lifts when the interval has passed.
  actions.clear();
  button->setUrc_acceptEventInterval(0.5);
  UITestDriver::tap(*button);
  EXPECT_EQ(actions, (std::vector<std::string>{"first", "second"}));
  // One millisecond short of the half second, so the next tap still meets the guard.
  advance(499);
  UITestDriver::tap(*button);
  EXPECT_EQ(actions.size(), 2u);
  EXPECT_TRUE(button->urc_ignoreEvent());
  // Exactly 500 ms after the tap that passed. The dropped tap at 499 did not start the interval
  // again.
  advance(1);
  EXPECT_FALSE(button->urc_ignoreEvent());
  UITestDriver::tap(*button);
  EXPECT_EQ(actions.size(), 4u);

  // A guard still up when the control goes lifts on nothing.
  button->removeFromSuperview();
  button.reset();
  advance(500);
}
