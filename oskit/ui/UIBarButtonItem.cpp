/*
 * Gives a system item its fixed title and style: done and save get the done style, the others keep
 * the plain default, and items without a case, such as flexibleSpace, keep an empty title.
 */
#include "oskit/ui/UIBarButtonItem.h"

namespace oskit::ui {

UIBarButtonItem::UIBarButtonItem(UIBarButtonSystemItem item, Action action) : action_(std::move(action)) {
  switch (item) {
    case UIBarButtonSystemItem::done: title_ = "Done"; style_ = UIBarButtonItemStyle::done; break;
    case UIBarButtonSystemItem::cancel: title_ = "Cancel"; break;
    case UIBarButtonSystemItem::edit: title_ = "Edit"; break;
    case UIBarButtonSystemItem::save: title_ = "Save"; style_ = UIBarButtonItemStyle::done; break;
    case UIBarButtonSystemItem::add: title_ = "+"; break;
    case UIBarButtonSystemItem::search: title_ = "Search"; break;
    case UIBarButtonSystemItem::refresh: title_ = "Refresh"; break;
    default: break;
  }
}

}  // namespace oskit::ui
