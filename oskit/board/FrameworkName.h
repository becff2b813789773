#pragma once
// Names of the framework's signals and notifications: "%@.%@.%s" filled with the kind
// ("signal" or "notify"), the class name and the event name.
#include <string>

#include "oskit/ui/UISignal.h"

namespace oskit::board {

class FrameworkName {
 public:
  static std::string signal(const std::string& className, const std::string& event) {
    return ui::UISignal::makeName("signal", className, event);
  }
  static std::string notify(const std::string& className, const std::string& event) {
    return ui::UISignal::makeName("notify", className, event);
  }
};

}  // namespace oskit::board
