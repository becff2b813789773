/*
 * Keeps the older delegate-style alert on top of UIAlertController. Titles gather in one list
 * whose positions are the button indexes the delegate hears, and show turns them into actions of a
 * new controller. While controller_ is set the alert counts as shown; a tap or a dismissal from
 * code clears it, after which show can be used again.
 */
#include "oskit/ui/UIAlertView.h"

#include "oskit/ui/UIApplication.h"
#include "oskit/ui/UIWindow.h"

namespace oskit::ui {

UIAlertView::UIAlertView(std::optional<std::string> title, std::optional<std::string> message,
                         std::weak_ptr<UIAlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
  // The cancel title must go in first: show gives the cancel style to index 0 when hasCancel_ is
  // set.
  if (cancelButtonTitle) {
    titles_.push_back(*cancelButtonTitle);
    hasCancel_ = true;
  }
  for (auto& t : otherButtonTitles) titles_.push_back(std::move(t));
}

void UIAlertView::setMessage(std::optional<std::string> message) {
  message_ = message;
  if (controller_) controller_->setMessage(std::move(message));
}

// Returns the new button's index. show copies the titles into actions, so a button has to be added
// before it.
long UIAlertView::addButtonWithTitle(std::string title) {
  titles_.push_back(std::move(title));
  return static_cast<long>(titles_.size()) - 1;
}

std::string UIAlertView::buttonTitleAtIndex(long index) const {
  return index >= 0 && index < numberOfButtons() ? titles_[index] : std::string();
}

std::shared_ptr<UITextField> UIAlertView::textFieldAtIndex(size_t index) const {
  // The fields live in the controller, so there are none before show or once the alert has been
  // dismissed.
  if (!controller_ || index >= controller_->textFields().size()) return nullptr;
  return controller_->textFields()[index];
}

void UIAlertView::show() {
  UIWindow* window = UIApplication::sharedApplication().keyWindow();
  UIViewController* top = window ? window->topmostViewController() : nullptr;
  // A key window without controllers (a full-screen viewer) leaves the alert to the highest
  // window that has one.
  auto windows = UIApplication::sharedApplication().windows();
  for (auto it = windows.rbegin(); !top && it != windows.rend(); ++it) top = (*it)->topmostViewController();
  // With nothing to present on, or with the alert already up, the call does nothing.
  if (!top || controller_) return;
  controller_ = UIAlertController::alertControllerWithTitle_message_preferredStyle(title_, message_,
                                                                                   UIAlertControllerStyle::alert);
  // The login style passes both tests, which puts the plain field at index 0 and the secure one at
  // index 1.
  if (style_ == UIAlertViewStyle::plainTextInput || style_ == UIAlertViewStyle::loginAndPasswordInput)
    controller_->addTextFieldWithConfigurationHandler();
  if (style_ == UIAlertViewStyle::secureTextInput || style_ == UIAlertViewStyle::loginAndPasswordInput)
    controller_->addTextFieldWithConfigurationHandler([](UITextField& f) { f.setSecureTextEntry(true); });
  // The alert keeps itself alive while it is shown.
  auto self = shared_from_this();
  for (long i = 0; i < numberOfButtons(); ++i) {
    auto style = hasCancel_ && i == 0 ? UIAlertActionStyle::cancel : UIAlertActionStyle::defaultStyle;
    controller_->addAction(UIAlertAction::actionWithTitle_style_handler(titles_[i], style,
                                                                        [self, i](UIAlertAction&) { self->clicked(i); }));
  }
  top->presentViewController_animated_completion(controller_, false);
}

// Reached from the action's handler, which the controller runs as the completion of its dismissal.
void UIAlertView::clicked(long index) {
  // The handlers own this view, and clearing controller_ may destroy them, so a local reference
  // carries it through the second delegate call.
  auto keep = shared_from_this();
  // The delegate may still read the text fields while it hears of the button.
  if (auto d = delegate_.lock()) d->alertView_clickedButtonAtIndex(*this, index);
  // Breaks the ownership ring of view, controller, actions and handlers that kept the alert alive.
  controller_.reset();
  if (auto d = delegate_.lock()) d->alertView_didDismissWithButtonIndex(*this, index);
}

void UIAlertView::dismissWithClickedButtonIndex_animated(long index, bool animated) {
  if (!controller_) return;
  auto keep = shared_from_this();
  auto controller = controller_;
  // Cleared before the dismissal starts, so a second call returns early and the delegate is not
  // told twice. The local pointer keeps the controller for the call, and the completion holds the
  // view until the delegate has heard. No button click is reported on this path.
  controller_.reset();
  controller->dismissViewControllerAnimated_completion(animated, [keep, index] {
    if (auto d = keep->delegate_.lock()) d->alertView_didDismissWithButtonIndex(*keep, index);
  });
}

}  // namespace oskit::ui
