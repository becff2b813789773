/*
 * Drives a board stack in a test window and checks board life cycle, pushes, pops and bar button
 * signals. The boards write their life-cycle calls into one shared journal, which the fixture
 * empties before it builds the stack, so a test can compare the order of calls with what it
 * expects. Animated moves finish only as the test advances the clock.
 */
#include <gtest/gtest.h>

#include "oskit/board/BoardStack.h"
#include "oskit/board/FrameworkName.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/tests/UIKitFixture.h"

using namespace oskit::board;
using namespace oskit::ui;

namespace {
std::vector<std::string> journal;

class LoginBoard_iPhone : public Board {
  OSKIT_CLASS(LoginBoard_iPhone, Board)

 public:
  // className() yields the name of the actual class, so a DetailBoard_iPhone logs under its own
  // name through these inherited methods.
  void onCreateViews() override { journal.push_back(std::string(className()) + " create"); }
  void onWillAppear() override { journal.push_back(std::string(className()) + " willAppear"); }
  void onDidAppear() override { journal.push_back(std::string(className()) + " didAppear"); }
  void onWillDisappear() override { journal.push_back(std::string(className()) + " willDisappear"); }
  void onDeleteViews() override { journal.push_back(std::string(className()) + " delete"); }
};

class DetailBoard_iPhone : public LoginBoard_iPhone {
  OSKIT_CLASS(DetailBoard_iPhone, LoginBoard_iPhone)
};

class BoardStackTest : public UIKitFixture {
 protected:
  void SetUp() override {
    UIKitFixture::SetUp();
    journal.clear();
    first = Board::board<LoginBoard_iPhone>();
    stack = BoardStack::stackWithFirstBoard(first);
    // After this the journal already holds the first board's create, willAppear and didAppear.
    window->setRootViewController(stack);
  }
  void TearDown() override {
    // The hook is static and may refer to a finished test's locals, so it is taken out after every
    // test.
    BoardStack::setPushHook(nullptr);
    UIKitFixture::TearDown();
  }
  std::shared_ptr<LoginBoard_iPhone> first;
  std::shared_ptr<BoardStack> stack;
};
}  // namespace

TEST_F(BoardStackTest, IsNamedAfterItsFirstBoardAndRaisesTheBoardSignalsInOrder) {
  EXPECT_EQ(stack->name(), "LoginBoard_iPhone");
  EXPECT_EQ(journal, (std::vector<std::string>{"LoginBoard_iPhone create", "LoginBoard_iPhone willAppear",
                                               "LoginBoard_iPhone didAppear"}));
  EXPECT_EQ(first->stack(), stack.get());
}

TEST_F(BoardStackTest, BoardPushedTwiceWhilePushingLandsOnce) {
  int hooked = 0;
  BoardStack::setPushHook([&](BoardStack&, Board& board, bool) {
    ++hooked;
    board.setHidesBottomBarWhenPushed(true);
  });
  auto detail = Board::board<DetailBoard_iPhone>();
  auto other = Board::board<DetailBoard_iPhone>();
  EXPECT_TRUE(stack->pushBoard_animated(detail, true));
  EXPECT_TRUE(stack->isPushing());
  EXPECT_FALSE(stack->pushBoard_animated(other, true));  // a second tap during the animation
  EXPECT_FALSE(stack->pushBoard_animated(detail, true));
  // 350 ms is enough for the push animation to end, after which pushes are accepted again.
  advance(350);
  EXPECT_FALSE(stack->isPushing());
  EXPECT_EQ(stack->boards().size(), 2u);
  // The two refused pushes did not reach the hook.
  EXPECT_EQ(hooked, 1);
  EXPECT_TRUE(detail->hidesBottomBarWhenPushed());
  // Once shown, the next push goes through.
  EXPECT_TRUE(stack->pushBoard_animated(other, false));
  EXPECT_EQ(stack->boards().size(), 3u);
  EXPECT_EQ(stack->topBoard(), other.get());
}

TEST_F(BoardStackTest, PoppedBoardDeletesItsViews) {
  auto detail = Board::board<DetailBoard_iPhone>();
  stack->pushBoard_animated(detail, false);
  journal.clear();
  stack->popBoardAnimated(true);
  // The popped board keeps its views until the animation is over.
  EXPECT_TRUE(detail->isViewLoaded());
  advance(350);
  EXPECT_FALSE(detail->isViewLoaded());
  EXPECT_EQ(journal.back(), "DetailBoard_iPhone delete");
  EXPECT_EQ(stack->topBoard(), first.get());
}

TEST_F(BoardStackTest, BarButtonRaisesItsSignalOnTheBoard) {
  int right = 0;
  first->showBarButton_title(true, "Save");
  first->handleUISignal("UINavigationBar", Board::RIGHT_TOUCHED, [&](UISignal& s) {
    ++right;
    EXPECT_EQ(s.fullName(), FrameworkName::signal("UINavigationBar", "RIGHT_TOUCHED"));
  });
  // Layout runs first so that the button is in place for the tap.
  window->layoutIfNeeded();
  ASSERT_TRUE(UITestDriver::tapText("Save"));
  EXPECT_EQ(right, 1);
}
