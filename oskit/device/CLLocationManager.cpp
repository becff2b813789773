/*
 * Keeps a process-wide list of weak references to the managers and passes simulated positions and
 * failures to those that are updating. Delivery is a main-queue task that picks its receivers when
 * it runs, so a manager started after the call but before the task still hears it. The permission
 * settings are separate state that delivery does not consult.
 */
#include "oskit/device/CLLocationManager.h"

#include <algorithm>
#include <vector>

#include "oskit/foundation/MainQueue.h"

namespace oskit::device {

namespace {
std::vector<std::weak_ptr<CLLocationManager>>& managers() {
  static std::vector<std::weak_ptr<CLLocationManager>> all;
  return all;
}

void forEachUpdatingManager(const std::function<void(CLLocationManager&)>& visit) {
  // Strong references are gathered before any visit, because a delegate may create or release
  // managers and so change the list during the loop. Updating is tested just before each visit, so
  // a manager stopped by an earlier delegate is skipped.
  std::vector<std::shared_ptr<CLLocationManager>> alive;
  for (auto& weak : managers())
    if (auto manager = weak.lock()) alive.push_back(manager);
  for (auto& manager : alive)
    if (manager->isUpdatingLocation()) visit(*manager);
}
}  // namespace

std::shared_ptr<CLLocationManager> CLLocationManager::create() {
  // The constructor is private, which std::make_shared could not reach.
  std::shared_ptr<CLLocationManager> manager(new CLLocationManager());
  managers().push_back(manager);
  return manager;
}

CLLocationManager::~CLLocationManager() {
  auto& all = managers();
  // The last shared owner is gone when the destructor runs, so this manager's own entry already
  // counts as expired.
  all.erase(std::remove_if(all.begin(), all.end(), [](const auto& weak) { return weak.expired(); }), all.end());
}

void CLLocationManager::deliverLocation(const CLLocation& location) {
  MainQueue::async([location] {
    forEachUpdatingManager([&](CLLocationManager& manager) {
      // The first delivery has no earlier position and passes a default one, whose accuracy of -1
      // marks it invalid.
      CLLocation previous = manager.lastLocation_.value_or(CLLocation{});
      manager.lastLocation_ = location;
      if (auto delegate = manager.delegate_.lock())
        delegate->locationManager_didUpdateToLocation_fromLocation(manager, location, previous);
    });
  });
}

void CLLocationManager::deliverFailure(const ui::NSError& error) {
  MainQueue::async([error] {
    forEachUpdatingManager([&](CLLocationManager& manager) {
      if (auto delegate = manager.delegate_.lock()) delegate->locationManager_didFailWithError(manager, error);
    });
  });
}

size_t CLLocationManager::liveManagerCount() {
  return std::count_if(managers().begin(), managers().end(), [](const auto& weak) { return !weak.expired(); });
}

namespace {
struct LocationPermission {
  bool servicesEnabled = true;
  CLAuthorizationStatus status = CLAuthorizationStatus::authorizedWhenInUse;
};

LocationPermission& permission() {
  static LocationPermission current;
  return current;
}
}  // namespace

bool CLLocationManager::locationServicesEnabled() { return permission().servicesEnabled; }
CLAuthorizationStatus CLLocationManager::authorizationStatus() { return permission().status; }
void CLLocationManager::setLocationServicesEnabled(bool on) { permission().servicesEnabled = on; }
void CLLocationManager::setAuthorizationStatus(CLAuthorizationStatus status) { permission().status = status; }

}  // namespace oskit::device
