#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace oskit {

// The generic-password store of the device: a text per (service, account), kept across launches in
// a file only the app's user can read, under the app's private Library folder. A file that is no
// JSON object reads as empty and is written anew. In it, a service's entry that is no object is
// kept as it stands: its items are neither read nor set; an item that is no text reads as none,
// and setting it replaces it. Either way `error`, when given, tells the store's path and the item.
class Keychain {
public:
    static std::optional<std::string> passwordForService_account(const std::string& service, const std::string& account,
                                                                 std::string* error = nullptr);
    static bool setPassword_forService_account(const std::string& password, const std::string& service,
                                               const std::string& account, std::string* error = nullptr);
    // True when the item is gone afterwards (also when there was none).
    static bool deletePasswordForService_account(const std::string& service, const std::string& account);

    static std::filesystem::path storePath();  // <Library>/Keychains/keychain.json
};

}  // namespace oskit
