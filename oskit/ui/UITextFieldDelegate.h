/*
 * Lets an object steer a text field: the field asks the bool methods before it acts and false
 * normally stops it, then calls the Did methods afterwards. The defaults allow everything, so an
 * implementer overrides only what it needs.
 */
#pragma once
#include <string>

#include "oskit/ui/NSAttributedString.h"

namespace oskit::ui {

class UITextField;

class UITextFieldDelegate {
 public:
  virtual ~UITextFieldDelegate() = default;
  virtual bool textFieldShouldBeginEditing(UITextField& textField) { return true; }
  virtual void textFieldDidBeginEditing(UITextField& textField) {}
  // Refusal is ignored when ending is forced.
  virtual bool textFieldShouldEndEditing(UITextField& textField) { return true; }
  virtual void textFieldDidEndEditing(UITextField& textField) {}
  // range in UTF-16 units of the current text
  virtual bool textField_shouldChangeCharactersInRange_replacementString(UITextField& textField, NSRange range,
                                                                          const std::string& replacement) {
    return true;
  }
  virtual bool textFieldShouldClear(UITextField& textField) { return true; }
  virtual bool textFieldShouldReturn(UITextField& textField) { return true; }
};

}  // namespace oskit::ui
