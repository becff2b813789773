/*
 * Passes values to and from the standard user defaults under the caller's name, with a
 * synchronize() after each change but none after a read.
 */
#include "oskit/board/BoardUserDefaults.h"

#include "oskit/foundation/UserDefaults.h"

namespace oskit::board {

void BoardUserDefaults::setObject_forKey(const Json::Value& value, const std::string& name) {
  auto store = UserDefaults::standard();
  store->setObject(name, value);
  store->synchronize();
}

std::optional<Json::Value> BoardUserDefaults::objectForKey(const std::string& name) {
  return UserDefaults::standard()->objectForKey(name);
}

void BoardUserDefaults::removeObjectForKey(const std::string& name) {
  auto store = UserDefaults::standard();
  // A removal changes the store as a write does, so it is followed by the same synchronize().
  store->removeObjectForKey(name);
  store->synchronize();
}

}  // namespace oskit::board
