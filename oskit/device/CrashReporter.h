#pragma once
// The crash-reporting service: records how the app configured and started it and the user values
// it set; a test makes it send a report of a crash of the previous launch, which asks the
// delegate for its attachment.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "oskit/device/CrashReporterDelegate.h"

namespace oskit::device {

struct CrashReporterConfig {
  bool unexpectedTerminationDetection = false;
  std::string channel;
  std::weak_ptr<CrashReporterDelegate> delegate;
};

class CrashReporter {
 public:
  struct Report {
    std::string reason;
    std::string attachment;
    std::optional<std::string> userIdentifier;
    std::map<std::string, std::string> userValues;
  };

  static CrashReporter& shared();

  void startWithAppId_config(const std::string& appId, const CrashReporterConfig& config);
  void setUserIdentifier(const std::string& identifier) { userIdentifier_ = identifier; }
  void setUserValue_forKey(const std::string& value, const std::string& key) { userValues_[key] = value; }

  // Test side: a crash of the last launch is reported now; false when the service is not started.
  bool sendReportOfCrash(const std::string& reason);

  bool isStarted() const { return appId_.has_value(); }
  const std::optional<std::string>& appId() const { return appId_; }
  const CrashReporterConfig& config() const { return config_; }
  const std::optional<std::string>& userIdentifier() const { return userIdentifier_; }
  const std::map<std::string, std::string>& userValues() const { return userValues_; }
  const std::vector<Report>& sentReports() const { return reports_; }
  void reset() { *this = CrashReporter(); }

 private:
  std::optional<std::string> appId_;
  CrashReporterConfig config_;
  std::optional<std::string> userIdentifier_;
  std::map<std::string, std::string> userValues_;
  std::vector<Report> reports_;
};

}  // namespace oskit::device
