/*
 * Keeps a self-renewing timer on the main queue: startNetCheck books the first call, each checkNet
 * books the next, and cancelling by owner and name breaks the chain.
 */
#include "DEVoviVIRER/src/conf/ui/vc/alert/ConfNetworkCheckContext.h"

#include "oskit/foundation/MainQueue.h"

namespace conf_network_check {
constexpr const char* kCheckCall = "checkNet";
}

// The queued lambda captures this, so a call still pending must not outlive the object.
ConfNetworkCheckContext::~ConfNetworkCheckContext() { oskit::MainQueue::cancelPerform(this, conf_network_check::kCheckCall); }

void ConfNetworkCheckContext::startNetCheck() {
  oskit::MainQueue::performAfter(this, conf_network_check::kCheckCall, kFirstCheckDelayMillis, [this] { checkNet(); });
}

void ConfNetworkCheckContext::checkNet() {
  oskit::MainQueue::performAfter(this, conf_network_check::kCheckCall, kCheckIntervalMillis, [this] { checkNet(); });
}

void ConfNetworkCheckContext::stopNetCheck() {
  // Stopping also drops the delegate; set it again before a restart.
  delegate_ = nullptr;
  oskit::MainQueue::cancelPerform(this, conf_network_check::kCheckCall);
}

bool ConfNetworkCheckContext::isChecking() const {
  return oskit::MainQueue::hasPerform(this, conf_network_check::kCheckCall);
}
