#pragma once
#include <string>

namespace oskit::device {

// Asked, when a crash report is sent, for a text to attach to it.
class CrashReporterDelegate {
 public:
  virtual ~CrashReporterDelegate() = default;
  virtual std::string attachmentForException() { return {}; }
};

}  // namespace oskit::device
