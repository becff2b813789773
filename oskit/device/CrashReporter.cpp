/*
 * Gathers the app's settings and user values in one shared object and copies them into each report
 * it records.
 */
#include "oskit/device/CrashReporter.h"

namespace oskit::device {

CrashReporter& CrashReporter::shared() {
  static CrashReporter reporter;
  return reporter;
}

void CrashReporter::startWithAppId_config(const std::string& appId, const CrashReporterConfig& config) {
  appId_ = appId;
  config_ = config;
}

bool CrashReporter::sendReportOfCrash(const std::string& reason) {
  if (!isStarted()) return false;
  std::string attachment;
  // An expired or unset delegate leaves the attachment empty; the report is still recorded.
  if (auto delegate = config_.delegate.lock()) attachment = delegate->attachmentForException();
  reports_.push_back({reason, attachment, userIdentifier_, userValues_});
  return true;
}

}  // namespace oskit::device
