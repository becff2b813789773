/*
 * Drives the edit menu and the popup menu through simulated taps and checks which actions run. In
 * the first test a cell becomes first responder, the shared edit menu filters its items by what
 * that cell accepts, and a tap on a title ends in the cell's list of performed actions. In the
 * second, a popup shown in a view runs the handler of the tapped row, or closes without running
 * one.
 */
#include <gtest/gtest.h>

#include "UIKitFixture.h"
#include "oskit/ui/UIMenuController.h"
#include "oskit/ui/UIPopupMenu.h"
#include "oskit/ui/UITestDriver.h"

using namespace oskit::ui;

namespace {
class MessageCell : public UIView {
 public:
  using UIView::UIView;
  std::vector<std::string> performed;
  bool canBecomeFirstResponder() const override { return true; }
  // Accepts two of the three actions the test offers; "tranMenuClick" is refused, which is why
  // "Forward" is missing from the visible titles.
  bool canPerformAction(const std::string& action) const override {
    return action == "copyMenuClick" || action == "deleteMenuClick";
  }
  void performAction(const std::string& action) override { performed.push_back(action); }
};

class MenusTest : public UIKitFixture {
 protected:
  void TearDown() override {
    // The controller is shared, so a menu left visible by one test would still be there in the
    // next.
    UIMenuController::sharedMenuController().setMenuVisible_animated(false, false);
    UIKitFixture::TearDown();
  }
};
}  // namespace

TEST_F(MenusTest, EditMenuOffersWhatTheResponderCanDoAndFallsBelowWithoutRoom) {
  auto cell = std::make_shared<MessageCell>(CGRectMake(0, 300, 375, 80));
  window->addSubview(cell);
  ASSERT_TRUE(cell->becomeFirstResponder());
  auto& menu = UIMenuController::sharedMenuController();
  menu.setMenuItems({{"Copy", "copyMenuClick"}, {"Forward", "tranMenuClick"}, {"Delete", "deleteMenuClick"}});
  menu.setTargetRect_inView(CGRectMake(100, 10, 0, 0), cell.get());
  menu.setArrowDirection(UIMenuControllerArrowDirection::down);
  menu.setMenuVisible_animated(true, true);
  ASSERT_TRUE(menu.isMenuVisible());
  EXPECT_EQ(menu.visibleTitles(), (std::vector<std::string>{"Copy", "Delete"}));
  // The target's top is 300 + 10 = 310 in the window; the menu ends one arrow height above it.
  EXPECT_EQ(menu.menuFrame().maxY(), 310 - UIMenuController::kArrowHeight);

  ASSERT_TRUE(UITestDriver::tapText("Delete"));
  EXPECT_EQ(cell->performed, std::vector<std::string>{"deleteMenuClick"});
  EXPECT_FALSE(menu.isMenuVisible());

  // Near the top of the screen an upward menu has no room: it reports a zero height.
  cell->setFrame(CGRectMake(0, 20, 375, 80));
  // The direction is still down from the first half, and the target is now only 20 + 5 = 25 from
  // the top.
  menu.setTargetRect_inView(CGRectMake(100, 5, 0, 0), cell.get());
  menu.setMenuVisible_animated(true, true);
  EXPECT_EQ(menu.menuFrame().size.height, 0);
  menu.setArrowDirection(UIMenuControllerArrowDirection::up);
  menu.setTargetRect_inView(CGRectMake(100, 80, 0, 0), cell.get());
  menu.setMenuVisible_animated(true, true);
  EXPECT_EQ(menu.menuFrame().minY(), 20 + 80 + UIMenuController::kArrowHeight);
  EXPECT_EQ(menu.menuFrame().size.height, UIMenuController::kHeight);
}

TEST_F(MenusTest, PopupMenuRunsTheChosenRowOrJustCloses) {
  auto board = UIView::create(window->bounds());
  window->addSubview(board);
  std::vector<std::string> ran;
  // Builds new items for each menu; the handlers hold `ran` by reference, so it must outlive the
  // menus.
  auto items = [&] {
    return std::vector<UIPopupMenuItem>{{"Create a group", "icon_menu_group", [&] { ran.push_back("group"); }},
                                        {"Scan", "icon_menu_scan", [&] { ran.push_back("scan"); }}};
  };
  UIPopupMenu::showInView_fromRect(*board, CGRectMake(375 - 44, 0, 44, 0), items());
  ASSERT_NE(UIPopupMenu::menuInView(*board), nullptr);
  EXPECT_LE(UIPopupMenu::menuInView(*board)->box()->frame().maxX(), 375);
  ASSERT_TRUE(UITestDriver::tapText("Scan"));
  EXPECT_EQ(ran, std::vector<std::string>{"scan"});
  EXPECT_EQ(UIPopupMenu::menuInView(*board), nullptr);

  UIPopupMenu::showInView_fromRect(*board, CGRectMake(375 - 44, 0, 44, 0), items());
  // A tap away from the menu closes it, and the count stays at the one earlier "Scan".
  UITestDriver::tapAtPoint(*window, {20, 600});
  EXPECT_EQ(UIPopupMenu::menuInView(*board), nullptr);
  EXPECT_EQ(ran.size(), 1u);
}
