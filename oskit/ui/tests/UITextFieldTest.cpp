/*
 * Tests typing, length limits, focus and the keyboard around text fields. UITestDriver sends text
 * to whichever field is first responder, so each typing test first gives a field focus with a tap.
 * Focus changes drive the rest: they call the begin and end methods of the delegate, and they show
 * or hide the keyboard, which is announced by notifications. FieldDelegate writes the callbacks
 * into one list, so their order can be compared as a whole.
 */
#include <gtest/gtest.h>

#include "UIKitFixture.h"
#include "oskit/foundation/NotificationCenter.h"
#include "oskit/ui/UIKeyboard.h"
#include "oskit/ui/UITestDriver.h"
#include "oskit/ui/UITextField.h"

using namespace oskit::ui;

namespace {
class FieldDelegate : public UITextFieldDelegate {
 public:
  std::vector<std::string> events;
  bool refuseDigits = false;
  void textFieldDidBeginEditing(UITextField&) override { events.push_back("begin"); }
  // The text is stored with the event, which shows what the field held when editing ended; an
  // empty field gives "end:".
  void textFieldDidEndEditing(UITextField& f) override { events.push_back("end:" + f.text()); }
  bool textField_shouldChangeCharactersInRange_replacementString(UITextField&, NSRange, const std::string& s) override {
    // One digit anywhere in the replacement refuses all of it, not just the digit.
    return !(refuseDigits && s.find_first_of("0123456789") != std::string::npos);
  }
  bool textFieldShouldReturn(UITextField& f) override {
    // The entry is made before focus is given up, because resigning calls textFieldDidEndEditing
    // before it returns. The list therefore reads "return" and then "end:ab".
    events.push_back("return");
    f.resignFirstResponder();
    return false;
  }
};

class UITextFieldTest : public UIKitFixture {
 protected:
  void SetUp() override {
    UIKitFixture::SetUp();
    field = std::make_shared<UITextField>(CGRectMake(80, 7, 295, 30));
    field->setPlaceholder("Password");
    field->setDelegate(delegate);
    window->addSubview(field);
  }
  std::shared_ptr<FieldDelegate> delegate = std::make_shared<FieldDelegate>();
  std::shared_ptr<UITextField> field;
};
}  // namespace

TEST_F(UITextFieldTest, RefusesCharactersPastItsMaximumLength) {
  field->setMaxLength(20);
  // The placeholder is the visible text of an empty field, so a tap on it reaches the field and
  // gives it focus.
  ASSERT_TRUE(UITestDriver::tapText("Password"));
  ASSERT_TRUE(field->isFirstResponder());
  UITestDriver::typeText("abcdefghijklmnopq");
  // 17 units are in place, so r, s and t fill the field up to 20 and the other six letters are
  // dropped.
  UITestDriver::typeText("rstuvwxyz");
  EXPECT_EQ(field->text(), "abcdefghijklmnopqrst");
  UITestDriver::typeText("!");
  EXPECT_EQ(field->text(), "abcdefghijklmnopqrst");
  // Units are UTF-16: an emoji needs two, so it does not fit into one free unit.
  UITestDriver::deleteBackward();
  // One deletion left 19 units, and the emoji would make 21, so it is refused whole rather than
  // cut in half.
  UITestDriver::typeText("\U0001F600");
  EXPECT_EQ(field->text(), "abcdefghijklmnopqrs");
  // With 18 units left the same emoji ends exactly at 20 and is accepted.
  UITestDriver::deleteBackward();
  UITestDriver::typeText("\U0001F600");
  EXPECT_EQ(field->text(), "abcdefghijklmnopqr\U0001F600");
  // Deleting takes away both units of the emoji at once, so no half of a surrogate pair remains.
  UITestDriver::deleteBackward();
  EXPECT_EQ(field->text(), "abcdefghijklmnopqr");
}

TEST_F(UITextFieldTest, DelegateSeesFocusEditsAndReturn) {
  delegate->refuseDigits = true;
  int changes = 0;
  field->addTarget_action_forControlEvents([&](UIControl&) { ++changes; }, UIControlEventEditingChanged);
  EXPECT_FALSE(UITestDriver::typeText("x"));  // nothing has focus yet
  UITestDriver::tap(*field);
  UITestDriver::typeText("ab");
  UITestDriver::typeText("3");
  EXPECT_EQ(field->text(), "ab");
  // The two letters arrive as one edit and count once; the refused digit sends no change event.
  EXPECT_EQ(changes, 1);
  UITestDriver::pressReturn();
  EXPECT_FALSE(field->isFirstResponder());
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"begin", "return", "end:ab"}));
}

TEST_F(UITextFieldTest, FocusMovesBetweenFields) {
  auto other = std::make_shared<UITextField>(CGRectMake(80, 50, 295, 30));
  other->setPlaceholder("Account");
  window->addSubview(other);
  UITestDriver::tap(*field);
  UITestDriver::tapText("Account");
  EXPECT_TRUE(other->isFirstResponder());
  // The other field has no delegate, so the list holds the events of the first field alone.
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"begin", "end:"}));
  // Removing the focused field from its parent must also clear the first responder, or it would
  // point to a view that is no longer on screen.
  other->removeFromSuperview();
  EXPECT_EQ(UIResponder::currentFirstResponder(), nullptr);
}

TEST_F(UITextFieldTest, KeyboardComesUpWithFocusAndStaysWhileFocusMoves) {
  std::vector<std::pair<std::string, CGRect>> heard;
  auto& center = oskit::NotificationCenter::defaultCenter();
  // The observer writes to the local list by reference, so it has to be removed before this test
  // returns. Using this as the key lets one call remove both registrations.
  for (const char* name : {UIKeyboard::UIKeyboardWillShowNotification, UIKeyboard::UIKeyboardWillHideNotification})
    center.addObserver(this, std::string(name), nullptr, [&](const oskit::Notification& n) {
      heard.emplace_back(n.name, UIKeyboard::endFrameOf(n));
      EXPECT_DOUBLE_EQ(UIKeyboard::durationOf(n), 0.25);
    });
  auto other = std::make_shared<UITextField>(CGRectMake(80, 50, 295, 30));
  window->addSubview(other);
  UITestDriver::tap(*field);
  UITestDriver::tap(*other);
  other->resignFirstResponder();
  center.removeObserver(this);
  // Two notifications for three focus steps: the move from one field to the other neither hides
  // the keyboard nor shows it again.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], std::make_pair(std::string("UIKeyboardWillShowNotification"), CGRectMake(0, 667 - 216, 375, 216)));
  EXPECT_EQ(heard[1].first, "UIKeyboardWillHideNotification");
  EXPECT_FALSE(UIKeyboard::isVisible());
  UIScreen::mainScreen().setSize({375, 812}, 3);
  // The keyboard height follows the screen size. SetUp sets the size again, so the larger screen
  // does not carry over to the next test.
  EXPECT_EQ(UIKeyboard::frame().size.height, 291);
}

TEST_F(UITextFieldTest, EndEditingResignsTheFirstResponderInsideTheViewOnly) {
  auto form = std::make_shared<UIView>(CGRectMake(0, 100, 375, 88));
  auto account = std::make_shared<UITextField>(CGRectMake(80, 7, 295, 30));
  form->addSubview(account);
  window->addSubview(form);

  account->becomeFirstResponder();
  // Returns true although a field elsewhere has focus, because there is nothing to end inside this
  // view.
  EXPECT_TRUE(field->endEditing(false));  // a view outside the form: the account keeps focus
  EXPECT_TRUE(account->isFirstResponder());
  EXPECT_TRUE(form->endEditing(false));
  EXPECT_FALSE(account->isFirstResponder());
  EXPECT_FALSE(UIKeyboard::isVisible());

  // A delegate that keeps its field editing holds out against a plain request, not a forced one.
  class Stubborn : public UITextFieldDelegate {
   public:
    bool textFieldShouldEndEditing(UITextField&) override { return false; }
  };
  auto stubborn = std::make_shared<Stubborn>();
  account->setDelegate(stubborn);
  account->becomeFirstResponder();
  // The request starts at the window and finds the field two levels down. The result is false
  // because the delegate refused, and focus stays where it was.
  EXPECT_FALSE(window->endEditing(false));
  EXPECT_TRUE(account->isFirstResponder());
  EXPECT_TRUE(window->endEditing(true));
  EXPECT_FALSE(account->isFirstResponder());
  EXPECT_EQ(UIResponder::currentFirstResponder(), nullptr);
}
