/*
 * Covers how parts of the board framework work together: signals climbing from a view to its
 * board, cells built from JSON templates, notifications, delayed calls and tips. Each test starts
 * with a fresh board as the window's root, and views added beneath it reach its handlers by
 * sending signals upward. Delays are checked to the millisecond by moving the clock with
 * advance().
 */
#include <gtest/gtest.h>

#include "oskit/board/Board.h"
#include "oskit/board/BoardCell.h"
#include "oskit/board/ForegroundQueue.h"
#include "oskit/board/FrameworkName.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UITextField.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/tests/UIKitFixture.h"

using namespace oskit::board;
using namespace oskit::ui;

namespace {
class BaseMessageCell_iPhone : public BoardCell {
  OSKIT_CLASS(BaseMessageCell_iPhone, BoardCell)

 public:
  using BoardCell::BoardCell;
};

// Derives from BaseMessageCell_iPhone so that a handler registered for the base class can be seen
// to catch signals sent under the derived name.
class TextChatCell_iPhone : public BaseMessageCell_iPhone {
  OSKIT_CLASS(TextChatCell_iPhone, BaseMessageCell_iPhone)

 public:
  explicit TextChatCell_iPhone(CGRect frame) : BaseMessageCell_iPhone(frame) {
    // The text cell copies by itself; the board never hears of it.
    handleUISignal("BaseMessageCell_iPhone", "SIGNAL_COPYMENU", [this](UISignal&) { ++copies; });
  }
  int copies = 0;
};

class RealtimeToolBar_iPhone : public BoardCell {
  OSKIT_CLASS(RealtimeToolBar_iPhone, BoardCell)

 public:
  using BoardCell::BoardCell;
  bool supportForUIResourceLoading() const override { return true; }
  std::string UIResourcePath() const override { return "ZULPro/view/RealtimeVideo"; }
  // The first value always counts as a change; after that only a different integer does. The cast
  // needs data of type int and throws for any other.
  bool dataWillChange(const std::any& d) override { return !data().has_value() || std::any_cast<int>(data()) != std::any_cast<int>(d); }
  void dataDidChanged() override { ++changes; }
  int changes = 0;
};

class ChatDetailBoard_iPhone : public Board {
  OSKIT_CLASS(ChatDetailBoard_iPhone, Board)
};

class SignalAndTemplateTest : public UIKitFixture {
 protected:
  void SetUp() override {
    UIKitFixture::SetUp();
    board = Board::board<ChatDetailBoard_iPhone>();
    window->setRootViewController(board);
  }
  std::shared_ptr<ChatDetailBoard_iPhone> board;
};

// The button sits 157.5 points from both sides of the 375-point width, so equal flexible margins
// keep it centred. The last view names an unknown class to show that it is skipped without losing
// the rest.
const char* kToolbarTemplate = R"({
  "size": [375, 100],
  "styles": {"round": {"cornerRadius": 30, "background": "#FF3B30", "color": "#FFFFFF", "font": 13}},
  "views": [
    {"name": "cancel", "class": "UIButton", "frame": [157.5, 20, 60, 60], "style": "round", "title": "Hang up",
     "signal": "cancel", "autoresizing": ["flexibleLeftMargin", "flexibleRightMargin"]},
    {"name": "duration", "class": "UILabel", "frame": [0, 0, 375, 20], "text": "00:00",
     "autoresizing": ["flexibleWidth"], "alignment": "center"},
    {"name": "mystery", "class": "NoSuchView", "frame": [0, 0, 1, 1]}
  ]})";
}  // namespace

TEST_F(SignalAndTemplateTest, SignalClimbsToTheBoardAndMatchesBaseClassHandlers) {
  auto cell = BoardCell::cell<TextChatCell_iPhone>(CGRectMake(0, 0, 375, 60));
  board->view()->addSubview(cell);
  std::vector<std::string> heard;
  // Registered for the base class only, yet it takes both deletions below, each with the class
  // name it was sent under.
  board->handleUISignal("BaseMessageCell_iPhone", "SIGNAL_DELETEMENU", [&](UISignal& s) {
    heard.push_back(s.fullName());
    EXPECT_EQ(s.source(), cell.get());
    EXPECT_EQ(std::any_cast<int>(s.object()), 7);
  });
  EXPECT_TRUE(cell->sendUISignalAs("BaseMessageCell_iPhone", "SIGNAL_DELETEMENU", 7));
  EXPECT_TRUE(cell->sendUISignal("SIGNAL_DELETEMENU", 7));
  EXPECT_EQ(heard, (std::vector<std::string>{"signal.BaseMessageCell_iPhone.SIGNAL_DELETEMENU",
                                             "signal.TextChatCell_iPhone.SIGNAL_DELETEMENU"}));
  EXPECT_TRUE(cell->sendUISignal("SIGNAL_COPYMENU"));
  // The handler in the cell's constructor counted it, so the signal was handled without the board.
  EXPECT_EQ(cell->copies, 1);
  EXPECT_EQ(heard.size(), 2u);
  // With no handler along the way the send reports false.
  EXPECT_FALSE(cell->sendUISignal("SIGNAL_NOBODY"));
}

TEST_F(SignalAndTemplateTest, TemplateBuildsNamedViewsWhoseButtonsRaiseTheCellsSignals) {
  auto tmpl = ViewTemplate::fromJSON(kToolbarTemplate);
  ASSERT_NE(tmpl, nullptr);
  // Registration has to come before the cell is made, because the template is expected to be
  // loaded right after construction.
  ViewTemplate::registerTemplate("RealtimeToolBar_iPhone", tmpl);
  // The width drops by 55 points, split over both flexible margins: the button's x goes from 157.5
  // to 130 and its centre from 187.5 to 160. The flexible-width label shrinks from 375 to 320.
  auto toolbar = BoardCell::cell<RealtimeToolBar_iPhone>(CGRectMake(0, 567, 320, 100));
  ASSERT_TRUE(toolbar->templateLoaded());
  board->view()->addSubview(toolbar);

  auto cancel = toolbar->viewNamed<UIButton>("cancel");
  ASSERT_NE(cancel, nullptr);
  EXPECT_EQ(cancel->currentTitle(), "Hang up");
  EXPECT_EQ(cancel->backgroundColor()->rgbHex(), 0xFF3B30u);
  EXPECT_EQ(cancel->layer().cornerRadius, 30);
  // Laid out for 375 points, fitted to 320: the button stays centred, the label spans the width.
  EXPECT_DOUBLE_EQ(cancel->center().x, 160);
  EXPECT_EQ(toolbar->viewNamed("duration")->frame().size.width, 320);
  EXPECT_EQ(toolbar->viewNamed("mystery"), nullptr);

  UIResponder* source = nullptr;
  board->handleUISignal("RealtimeToolBar_iPhone", "cancel", [&](UISignal& s) { source = s.source(); });
  ASSERT_TRUE(UITestDriver::tapText("Hang up"));
  // The source is the button itself, although the signal carries the cell's class name.
  EXPECT_EQ(source, cancel.get());

  // First value, repeated value, different value: only the first and third count.
  toolbar->setData(2);
  toolbar->setData(2);
  toolbar->setData(1);
  EXPECT_EQ(toolbar->changes, 2);
}

// Refusal means a null result: for JSON that breaks off, for views that are not an array and for a
// name that walks up the folders.
TEST_F(SignalAndTemplateTest, MalformedTemplatesAreRefused) {
  EXPECT_EQ(ViewTemplate::fromJSON("{"), nullptr);
  EXPECT_EQ(ViewTemplate::fromJSON(R"({"views": 3})"), nullptr);
  EXPECT_EQ(ViewTemplate::named("", "../../etc/passwd"), nullptr);
}

TEST_F(SignalAndTemplateTest, NotificationsReachTheirObserversUntilRemoved) {
  const std::string name = FrameworkName::notify("AppBoard_iPhone", "BADGE_CHANGE");
  EXPECT_EQ(name, "notify.AppBoard_iPhone.BADGE_CHANGE");
  int heard = 0;
  board->observeNotification(name, [&](const oskit::Notification& n) {
    ++heard;
    EXPECT_EQ(std::any_cast<std::string>(n.object), "5");
  });
  // The object must be a std::string, since the observer casts to exactly that type; a bare string
  // literal would make the cast throw.
  Board::postNotification(name, std::string("5"));
  Board::postNotification(FrameworkName::notify("ChatBoard_iPhone", "LOGIN_OK"));
  EXPECT_EQ(heard, 1);
  board->unobserveAllNotifications();
  Board::postNotification(name, std::string("5"));
  EXPECT_EQ(heard, 1);
}

TEST_F(SignalAndTemplateTest, ForegroundQueueRunsAfterItsDelayInMilliseconds) {
  std::vector<int> ran;
  ForegroundQueue::enqueueForegroundAfterDelay(20, [&] { ran.push_back(20); });
  ForegroundQueue::enqueueForegroundAfterDelay(2000, [&] { ran.push_back(2000); });
  // 19 ms is one short of the first delay; the further 1 and 1980 complete 20 and 2000.
  advance(19);
  EXPECT_TRUE(ran.empty());
  advance(1);
  EXPECT_EQ(ran, std::vector<int>{20});
  advance(1980);
  EXPECT_EQ(ran, (std::vector<int>{20, 2000}));
}

TEST_F(SignalAndTemplateTest, OneTipAtATimeAndOnlyLoadingTipsStay) {
  board->presentLoadingTips("Logging in");
  // Ten seconds pass without ending a loading tip, while the failure tip below is gone after 2000
  // ms.
  advance(10000);
  ASSERT_NE(UITipsView::currentInView(*board->view()), nullptr);
  EXPECT_NE(UITestDriver::findViewWithText("Logging in"), nullptr);
  board->presentFailureTips("Please check your network");
  EXPECT_EQ(UITestDriver::findViewWithText("Logging in"), nullptr);
  EXPECT_EQ(UITipsView::currentInView(*board->view())->kind(), UITipsKind::failure);
  advance(1999);
  EXPECT_NE(UITestDriver::findViewWithText("Please check your network"), nullptr);
  advance(1);
  EXPECT_EQ(UITipsView::currentInView(*board->view()), nullptr);
  board->presentLoadingTips("Saving");
  board->dismissTips();
  EXPECT_EQ(UITipsView::currentInView(*board->view()), nullptr);
}

TEST_F(SignalAndTemplateTest, TextFieldSignalsReachTheBoardOfTheirField) {
  auto account = std::make_shared<UITextField>(CGRectMake(80, 7, 295, 30));
  auto password = std::make_shared<UITextField>(CGRectMake(80, 51, 295, 30));
  auto table = std::make_shared<UIView>(CGRectMake(0, 20, 375, 88));
  table->addSubview(account);
  table->addSubview(password);
  board->view()->addSubview(table);
  std::vector<std::string> heard;
  for (const char* event : {UITextField::ACTIVATED, UITextField::DEACTIVATED, UITextField::TEXT_CHANGED,
                            UITextField::RETURN})
    board->handleUISignal("UITextField", event, [&heard, &account](UISignal& s) {
      // The cast relies on the handler being registered for UITextField signals, which the test's
      // two fields send.
      auto* field = static_cast<UITextField*>(s.source());
      heard.push_back(s.fullName() + (field == account.get() ? " account:" : " password:") + field->text());
    });

  UITestDriver::tap(*account);
  account->insertText("alice");
  UITestDriver::tap(*password);  // focus moves: the account field is deactivated first
  password->pressReturnKey();
  // Ends editing for whichever field below the table has focus, here the password, which gives the
  // last DEACTIVATED.
  table->endEditing(true);
  EXPECT_EQ(heard, (std::vector<std::string>{
                       "signal.UITextField.ACTIVATED account:", "signal.UITextField.TEXT_CHANGED account:alice",
                       "signal.UITextField.DEACTIVATED account:alice", "signal.UITextField.ACTIVATED password:",
                       "signal.UITextField.RETURN password:", "signal.UITextField.DEACTIVATED password:"}));
}

TEST_F(SignalAndTemplateTest, ABuiltInTemplateIsReadOnceAndNeverReplacesAKnownOne) {
  ViewTemplate::registerBuiltIn("BuiltInOnce", R"({"views": [{"name": "first", "class": "UILabel"}]})");
  // Keeping the pointer lets the later lookup prove identity, not just equal content.
  const auto first = ViewTemplate::named("", "BuiltInOnce");
  ASSERT_NE(first, nullptr);
  ViewTemplate::registerBuiltIn("BuiltInOnce", R"({"views": [{"name": "second", "class": "UILabel"}]})");
  EXPECT_EQ(ViewTemplate::named("", "BuiltInOnce"), first);

  // A template registered directly also wins over a built-in one added later under the same name.
  ViewTemplate::registerTemplate("KnownFirst", ViewTemplate::fromJSON(kToolbarTemplate));
  const auto known = ViewTemplate::named("", "KnownFirst");
  ViewTemplate::registerBuiltIn("KnownFirst", R"({"views": []})");
  EXPECT_EQ(ViewTemplate::named("", "KnownFirst"), known);
}
