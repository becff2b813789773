/*
 * Forwards reads, writes and deletes to the platform keychain, with the caller's key as the
 * account.
 */
#include "oskit/board/BoardKeychain.h"

#include "oskit/security/Keychain.h"

namespace oskit::board {

const std::string& BoardKeychain::serviceName() {
  // Items are looked up by this text too, so changing it would put those already stored out of
  // reach.
  static const std::string name = "BoardKeychain";
  return name;
}

std::optional<std::string> BoardKeychain::readValueForKey(const std::string& key) {
  return Keychain::passwordForService_account(serviceName(), key);
}

bool BoardKeychain::writeValue_forKey(const std::string& value, const std::string& key) {
  return Keychain::setPassword_forService_account(value, serviceName(), key);
}

bool BoardKeychain::deleteValueForKey(const std::string& key) {
  return Keychain::deletePasswordForService_account(serviceName(), key);
}

}  // namespace oskit::board
