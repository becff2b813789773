#pragma once
// What a platform service reports when an operation fails: a domain, a code and a text.
#include <string>

namespace oskit::ui {

struct NSError {
  std::string domain;
  long code = 0;
  std::string localizedDescription;
};

}  // namespace oskit::ui
