/*
 * Exercises a table view with its rows supplied by Rows, which acts as both data source and
 * delegate. The table asks Rows for counts, heights, titles and cells, and Rows records the
 * selections and row actions that come back. Changes to sectionRows show after reloadData(), and
 * createdCellCount() tells whether cells were reused or newly made. Gestures go through
 * UITestDriver to the views on screen, so a row has to be visible before it can be tapped or
 * swiped. The tests cover scrolling, reloading, selection, swipe actions, the creation hook and
 * editing mode.
 */
#include <gtest/gtest.h>

#include <set>

#include "UIKitFixture.h"
#include "oskit/ui/UITableView.h"
#include "oskit/ui/UITestDriver.h"

using namespace oskit::ui;

namespace {
// Row heights depend on the row alone: row 0 of each section takes 60 points and the others 44, so
// a section of three rows is 60 + 44 + 44 = 148 points high.
class Rows : public UITableViewDataSource, public UITableViewDelegate {
 public:
  std::vector<long> sectionRows{2000};
  std::vector<NSIndexPath> selected;
  std::vector<std::string> actionsRun;

  long numberOfSectionsInTableView(UITableView&) override { return static_cast<long>(sectionRows.size()); }
  // The index is not checked, so the section must be below the count returned above.
  long tableView_numberOfRowsInSection(UITableView&, long section) override { return sectionRows[section]; }
  std::shared_ptr<UITableViewCell> tableView_cellForRowAtIndexPath(UITableView& table, NSIndexPath ip) override {
    // A null result means that no cell is free for reuse, and a new one is made under the same
    // identifier so that it can be reused later. The text is set in both cases, because a reused
    // cell still carries that of its former row.
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = std::make_shared<UITableViewCell>(UITableViewCellStyle::defaultStyle, "row");
    cell->textLabel()->setText("Row " + std::to_string(ip.section) + "." + std::to_string(ip.row));
    return cell;
  }
  std::optional<std::string> tableView_titleForHeaderInSection(UITableView&, long section) override {
    return section == 1 ? std::optional<std::string>("Second") : std::nullopt;
  }
  CGFloat tableView_heightForRowAtIndexPath(UITableView&, NSIndexPath ip) override { return ip.row == 0 ? 60 : 44; }
  void tableView_didSelectRowAtIndexPath(UITableView&, NSIndexPath ip) override { selected.push_back(ip); }
  std::vector<std::shared_ptr<UITableViewRowAction>> tableView_editActionsForRowAtIndexPath(UITableView&,
                                                                                            NSIndexPath ip) override {
    // The handler captures this, so the Rows object must outlive the actions it hands out. It
    // records title and row together: "Delete" on row 2 becomes "Delete2".
    return {UITableViewRowAction::rowActionWithStyle_title_handler(
        UITableViewRowActionStyle::destructive, "Delete",
        [this](UITableViewRowAction& a, NSIndexPath at) { actionsRun.push_back(a.title() + std::to_string(at.row)); })};
  }
};

class UITableViewTest : public UIKitFixture {
 protected:
  void SetUp() override {
    UIKitFixture::SetUp();
    table = UITableView::create(CGRectMake(0, 64, 375, 554), UITableViewStyle::plain);
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
  }
  // A set makes the comparison independent of the order of the cells. Two cells with the same text
  // would count once, so cell counts are checked separately.
  std::set<std::string> visibleTexts() {
    std::set<std::string> texts;
    for (auto& cell : table->visibleCells()) texts.insert(cell->textLabel()->text());
    return texts;
  }
  std::shared_ptr<Rows> rows = std::make_shared<Rows>();
  std::shared_ptr<UITableView> table;
};
}  // namespace

TEST_F(UITableViewTest, ShowsOnlyVisibleRowsAndReusesCellsWhileScrolling) {
  table->reloadData();
  // Row 0 is the tall one, which leaves 1999 rows of 44 points: 88016 in all.
  EXPECT_EQ(table->contentSize().height, 60 + 1999 * 44);
  // 554 points show the 60-point row and 12 more whole or partial rows.
  EXPECT_EQ(table->visibleCells().size(), 13u);
  EXPECT_TRUE(visibleTexts().count("Row 0.0"));
  size_t created = table->createdCellCount();

  // Small steps make the table pass through many pages, so cells leave and enter again and again.
  // One big jump would hardly test their reuse.
  for (int i = 0; i < 40; ++i) UITestDriver::scroll(*table, 0, -500);
  EXPECT_EQ(table->contentOffset().y, 40 * 500);
  EXPECT_FALSE(visibleTexts().count("Row 0.0"));
  auto first = table->indexPathsForVisibleRows().front();
  // (20000 - 60) / 44 is 453 in whole numbers, so the first row is 454. It spans 19992 to 20036
  // and thus contains the offset 20000.
  EXPECT_EQ(first.row, (20000 - 60) / 44 + 1);
  // A page of cells (and one spare) serves two thousand rows.
  EXPECT_LE(table->createdCellCount(), created + 1);

  // The last row lies at the end of the content; scrolling past it stops there.
  UITestDriver::scroll(*table, 0, -1e6);
  // The greatest offset is the content height less the visible height: 88016 - 554 = 87462.
  EXPECT_EQ(table->contentOffset().y, table->contentSize().height - 554);
  EXPECT_TRUE(visibleTexts().count("Row 0.1999"));
}

TEST_F(UITableViewTest, ReloadShowsNewDataInReusedCells) {
  table->reloadData();
  size_t created = table->createdCellCount();
  rows->sectionRows = {3, 2};
  // The five rows and the header take 280 points and fit on one page. They need fewer cells than
  // the first load made, so the created count must not rise.
  table->reloadData();
  EXPECT_EQ(visibleTexts(), (std::set<std::string>{"Row 0.0", "Row 0.1", "Row 0.2", "Row 1.0", "Row 1.1"}));
  EXPECT_EQ(table->createdCellCount(), created);
  // The titled header of section 1 takes its height before the section's rows.
  EXPECT_EQ(table->rectForHeaderInSection(1).size.height, 28);
  // Section 0 has no title and adds no header height, so its three rows and the 28-point header
  // put this row at 176.
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).origin.y, 60 + 44 + 44 + 28);
  EXPECT_NE(UITestDriver::findViewWithText("Second"), nullptr);
}

TEST_F(UITableViewTest, TapSelectsTheRowUnderTheFinger) {
  table->reloadData();
  auto* cell = UITestDriver::findViewWithText("Row 0.3");
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(UITestDriver::tap(*cell));
  ASSERT_EQ(rows->selected.size(), 1u);
  EXPECT_EQ(rows->selected[0], (NSIndexPath{0, 3}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 3}));
  // With selection off the tap on another row is not reported, and the list keeps its one entry.
  table->setAllowsSelection(false);
  UITestDriver::tap(*UITestDriver::findViewWithText("Row 0.4"));
  EXPECT_EQ(rows->selected.size(), 1u);
}

TEST_F(UITableViewTest, SwipeShowsRowActionsAndTheirButtonRunsTheHandler) {
  table->reloadData();
  auto* cell = UITestDriver::findViewWithText("Row 0.2");
  ASSERT_TRUE(UITestDriver::swipe(*cell, UISwipeGestureRecognizerDirectionLeft));
  ASSERT_TRUE(UITestDriver::tapText("Delete"));
  EXPECT_EQ(rows->actionsRun, std::vector<std::string>{"Delete2"});
  // Running the action also closes the buttons. Neither the swipe nor the tap on the button counts
  // as a selection of the row.
  EXPECT_EQ(UITestDriver::findViewWithText("Delete"), nullptr);
  EXPECT_TRUE(rows->selected.empty());
}

// Uses no fixture, since the table is never put into a window and nothing depends on the clock.
TEST(UITableViewHookTest, EveryTableGetsTheAppsDefaults) {
  UITableView::setInitializationHook([](UITableView& t) {
    t.setEstimatedRowHeight(0);
    t.setEstimatedSectionHeaderHeight(0);
    t.setEstimatedSectionFooterHeight(0);
  });
  auto table = UITableView::create(CGRectMake(0, 0, 320, 480), UITableViewStyle::grouped);
  EXPECT_EQ(table->estimatedRowHeight(), 0);
  EXPECT_EQ(table->estimatedSectionHeaderHeight(), 0);
  EXPECT_EQ(table->estimatedSectionFooterHeight(), 0);
  // The hook is static and would change the tables of later tests if it stayed. The table created
  // next shows that the estimate returns to its default.
  UITableView::setInitializationHook(nullptr);
  EXPECT_EQ(UITableView::create(CGRectMake(0, 0, 320, 480), UITableViewStyle::plain)->estimatedRowHeight(),
            UITableViewAutomaticDimension);
}

// Gives rows different editing rights: row 1 cannot be edited, row 2 can but has no style, and the
// others offer deletion. Commits are recorded without removing a row, so the index paths stay
// valid throughout the test.
TEST_F(UITableViewTest, EditingModeShowsRowControlsCommitsTheirStyleAndStopsSelection) {
  class EditableRows : public Rows {
   public:
    std::vector<std::pair<UITableViewCellEditingStyle, long>> commits;
    bool tableView_canEditRowAtIndexPath(UITableView&, NSIndexPath ip) override { return ip.row != 1; }
    UITableViewCellEditingStyle tableView_editingStyleForRowAtIndexPath(UITableView&, NSIndexPath ip) override {
      return ip.row == 2 ? UITableViewCellEditingStyle::none : UITableViewCellEditingStyle::deleteStyle;
    }
    void tableView_commitEditingStyle_forRowAtIndexPath(UITableView&, UITableViewCellEditingStyle style,
                                                        NSIndexPath ip) override {
      commits.emplace_back(style, ip.row);
    }
  };
  auto editable = std::make_shared<EditableRows>();
  editable->sectionRows = {5};
  table->setDataSource(editable);
  table->setDelegate(editable);
  table->reloadData();
  table->layoutIfNeeded();

  // Outside editing mode the controls do nothing; a swipe's actions close on entering it.
  EXPECT_FALSE(table->tapEditingControlForRowAtIndexPath({0, 0}));
  // The actions are opened beforehand so that there is something for editing mode to close.
  ASSERT_TRUE(table->showEditActionsForRowAtIndexPath({0, 3}));
  table->setEditing_animated(true, true);
  EXPECT_TRUE(table->isEditing());
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->actionButtons().empty());
  // Each visible cell enters editing, even that of row 1, which cannot be edited. The difference
  // shows when its control is tapped.
  for (auto& cell : table->visibleCells()) EXPECT_TRUE(cell->isEditing());
  EXPECT_FALSE(table->showEditActionsForRowAtIndexPath({0, 3}));

  EXPECT_TRUE(table->tapEditingControlForRowAtIndexPath({0, 0}));
  EXPECT_FALSE(table->tapEditingControlForRowAtIndexPath({0, 1}));  // cannot be edited
  EXPECT_FALSE(table->tapEditingControlForRowAtIndexPath({0, 2}));  // no editing style
  ASSERT_EQ(editable->commits.size(), 1u);
  // The recorded row is a long, and 0L gives both pairs the same type.
  EXPECT_EQ(editable->commits[0], std::make_pair(UITableViewCellEditingStyle::deleteStyle, 0L));

  // Rows are not selected while editing, unless the table allows it.
  UITestDriver::tap(*table->cellForRowAtIndexPath({0, 4}));
  EXPECT_TRUE(editable->selected.empty());
  table->setAllowsSelectionDuringEditing(true);
  UITestDriver::tap(*table->cellForRowAtIndexPath({0, 4}));
  EXPECT_EQ(editable->selected.size(), 1u);

  // Cells made while editing join it; leaving editing takes every cell out.
  table->reloadData();
  // The table is still in editing mode here, so cells supplied by this reload must take the mode
  // over from it.
  table->layoutIfNeeded();
  for (auto& cell : table->visibleCells()) EXPECT_TRUE(cell->isEditing());
  table->setEditing(false);
  for (auto& cell : table->visibleCells()) EXPECT_FALSE(cell->isEditing());
}
