/*
 * Collects actions and text fields first, then builds the whole view tree from them in loadView,
 * so what is added after that gets no button or field on screen. Layout runs top to bottom with
 * one running y, and the box gets its frame last, when its height is known. A tap goes from the
 * button to performAction, which dismisses the alert and runs the action as the completion.
 */
#include "oskit/ui/UIAlertController.h"

#include <algorithm>

#include "oskit/ui/UIButton.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScreen.h"

namespace oskit::ui {

namespace {
constexpr CGFloat kAlertWidth = 270;
constexpr CGFloat kButtonHeight = 44;
constexpr CGFloat kPadding = 16;
const UIColor kTint = UIColor::colorWithRGBHex(0x007AFF);

// The width is fixed and the height follows from the text: with no line limit, sizeThatFits is
// asked for the height at that width, and only that height is used.
std::shared_ptr<UILabel> makeLabel(const std::string& text, const UIFont& font, CGFloat width) {
  auto label = std::make_shared<UILabel>();
  label->setText(text);
  label->setFont(font);
  label->setTextColor(UIColor::blackColor());
  label->setTextAlignment(NSTextAlignment::center);
  label->setNumberOfLines(0);
  CGSize size = label->sizeThatFits({width, 0});
  label->setFrame({{0, 0}, {width, size.height}});
  return label;
}
}  // namespace

UIAlertController::UIAlertController(std::optional<std::string> title, std::optional<std::string> message,
                                     UIAlertControllerStyle style)
    : alertTitle_(std::move(title)), message_(std::move(message)), style_(style) {
  // Presented over the full screen so that the dimmed view lets the screen below show through.
  setModalPresentationStyle(UIModalPresentationStyle::overFullScreen);
}

std::shared_ptr<UIAlertController> UIAlertController::alertControllerWithTitle_message_preferredStyle(
    std::optional<std::string> title, std::optional<std::string> message, UIAlertControllerStyle style) {
  return std::make_shared<UIAlertController>(std::move(title), std::move(message), style);
}

void UIAlertController::addAction(std::shared_ptr<UIAlertAction> action) {
  if (action) actions_.push_back(std::move(action));
}

void UIAlertController::addTextFieldWithConfigurationHandler(const std::function<void(UITextField&)>& configure) {
  // Sized for the alert width: 270 less 16 on either side leaves 238. The handler runs last, so it
  // can override the border and font set here.
  auto field = std::make_shared<UITextField>(CGRectMake(0, 0, kAlertWidth - 2 * kPadding, 28));
  field->setBorderStyle(UITextBorderStyle::roundedRect);
  field->setFont(UIFont::systemFontOfSize(13));
  if (configure) configure(*field);
  textFields_.push_back(field);
}

void UIAlertController::setMessage(std::optional<std::string> message) {
  message_ = std::move(message);
  // Before loadView the weak label is empty, so only the stored text changes, and loadView reads
  // it later.
  if (auto label = messageLabel_.lock()) label->setText(message_.value_or(""));
}

void UIAlertController::performAction(const std::shared_ptr<UIAlertAction>& action) {
  if (!action || !action->isEnabled()) return;
  // Dismissal may drop the last outside reference to this controller; keep holds it until the call
  // returns. The completion captures the action itself, so it does not depend on the controller.
  auto keep = shared_from_this();
  dismissViewControllerAnimated_completion(false, [action] { action->perform(); });
}

void UIAlertController::loadView() {
  CGRect screen = UIScreen::mainScreen().bounds();
  auto dim = std::make_shared<UIView>(screen);
  dim->setBackgroundColor(UIColor::colorWithWhite_alpha(0, 0.4));
  setView(dim);

  bool sheet = style_ == UIAlertControllerStyle::actionSheet;
  CGFloat width = sheet ? screen.size.width - 20 : kAlertWidth;
  auto box = std::make_shared<UIView>();
  box->setBackgroundColor(UIColor::colorWithWhite_alpha(0.97, 1));
  box->layer().cornerRadius = 13;
  box->setClipsToBounds(true);
  CGFloat y = kPadding;
  // Places a view at the running y and moves y past it. A title 20 points high starts at 16, so
  // the next view starts at 16 + 20 + 4 = 40.
  auto stack = [&](const std::shared_ptr<UIView>& view, CGFloat x, CGFloat gap) {
    CGRect f = view->frame();
    view->setFrame({{x, y}, f.size});
    box->addSubview(view);
    y += f.size.height + gap;
  };
  if (alertTitle_ && !alertTitle_->empty())
    stack(makeLabel(*alertTitle_, UIFont::boldSystemFontOfSize(17), width - 2 * kPadding), kPadding, 4);
  if (message_ && !message_->empty()) {
    auto label = makeLabel(*message_, UIFont::systemFontOfSize(13), width - 2 * kPadding);
    messageLabel_ = label;
    stack(label, kPadding, 4);
  }
  for (auto& field : textFields_) stack(field, kPadding, 8);
  y += kPadding / 2;

  // Two buttons of an alert sit side by side; otherwise one per line, cancel last.
  std::vector<std::shared_ptr<UIAlertAction>> ordered = actions_;
  // Works on a copy, so actions() keeps the order of adding. The stable form keeps the others in
  // order too: cancel, A, B becomes A, B, cancel.
  std::stable_partition(ordered.begin(), ordered.end(),
                        [](const auto& a) { return a->style() != UIAlertActionStyle::cancel; });
  bool sideBySide = !sheet && ordered.size() == 2;
  // The button handlers hold the controller weakly, since a strong pointer would make it own
  // itself through its view and buttons. shared_from_this needs the controller to be owned by a
  // shared_ptr by now.
  std::weak_ptr<UIAlertController> weak = std::static_pointer_cast<UIAlertController>(shared_from_this());
  for (size_t i = 0; i < ordered.size(); ++i) {
    const auto& action = ordered[i];
    auto button = std::make_shared<UIButton>();
    button->setTitle_forState(action->title(), UIControlStateNormal);
    UIColor color = action->style() == UIAlertActionStyle::destructive ? UIColor::colorWithRGBHex(0xFF3B30) : kTint;
    button->setTitleColor_forState(color, UIControlStateNormal);
    button->titleLabel()->setFont(action->style() == UIAlertActionStyle::cancel ? UIFont::boldSystemFontOfSize(17)
                                                                                  : UIFont::systemFontOfSize(17));
    // Read once, while the button is built; performAction checks the action again at the tap.
    button->setEnabled(action->isEnabled());
    button->layer().borderWidth = 0.5;
    button->layer().borderColor = UIColor::colorWithRGBHex(0xDBDBDF);
    button->addTarget_action_forControlEvents(
        [weak, action](UIControl&) {
          if (auto alert = weak.lock()) alert->performAction(action);
        },
        UIControlEventTouchUpInside);
    if (sideBySide) {
      button->setFrame({{i * width / 2, y}, {width / 2, kButtonHeight}});
      box->addSubview(button);
      // Both buttons share one row, so y moves on only after the second. At width 270 they start
      // at x 0 and 135.
      if (i == 1) y += kButtonHeight;
    } else {
      button->setFrame({{0, y}, {width, kButtonHeight}});
      box->addSubview(button);
      y += kButtonHeight;
    }
  }
  CGFloat height = y;
  // A sheet rests 10 points above the bottom edge and an alert is centred. On a screen 568 high, a
  // box of 200 starts at 358 or at 184.
  CGFloat top = sheet ? screen.size.height - height - 10 : (screen.size.height - height) / 2;
  box->setFrame({{(screen.size.width - width) / 2, top}, {width, height}});
  dim->addSubview(box);
}

}  // namespace oskit::ui
