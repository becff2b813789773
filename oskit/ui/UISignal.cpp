/*
 * Joins kind, class and event with dots, as in "signal.UIButton.tap".
 */
#include "oskit/ui/UISignal.h"

namespace oskit::ui {

std::string UISignal::makeName(const std::string& kind, const std::string& className, const std::string& event) {
  return kind + "." + className + "." + event;
}

}  // namespace oskit::ui
