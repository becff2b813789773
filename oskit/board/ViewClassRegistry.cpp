/*
 * Maps class names to factories in one shared registry, which templates ask for new views. The
 * kit's views are entered by the constructor, on the first call of shared(), so they are in place
 * before an app can add its own.
 */
#include "oskit/board/ViewClassRegistry.h"

#include "oskit/ui/UIActivityIndicatorView.h"
#include "oskit/ui/UIButton.h"
#include "oskit/ui/UIImageView.h"
#include "oskit/ui/UILabel.h"
#include "oskit/ui/UIScrollView.h"
#include "oskit/ui/UITextField.h"
#include "oskit/ui/UITextView.h"

namespace oskit::board {

ViewClassRegistry& ViewClassRegistry::shared() {
  static ViewClassRegistry registry;
  return registry;
}

ViewClassRegistry::ViewClassRegistry() {
  registerClass<ui::UIView>();
  registerClass<ui::UILabel>();
  registerClass<ui::UIButton>();
  registerClass<ui::UIImageView>();
  registerClass<ui::UITextField>();
  registerClass<ui::UITextView>();
  registerClass<ui::UIScrollView>();
  registerClass<ui::UIActivityIndicatorView>();
}

void ViewClassRegistry::registerClass(const std::string& className, Factory factory) {
  // A name registered again takes the new factory, so an app can put its own class in place of a
  // kit view.
  factories_[className] = std::move(factory);
}

std::shared_ptr<ui::UIView> ViewClassRegistry::create(const std::string& className) const {
  auto it = factories_.find(className);
  return it == factories_.end() ? nullptr : it->second();
}

}  // namespace oskit::board
