#pragma once
// What the app tells the messaging layer about itself at start, which every sign-in then sends
// to the server: the push mode, the app's identifier and version from the main bundle, and the
// device's identifier, kept in the keychain from the first start on. Main thread.

#include <string>

class PushRegistration {
public:
    // The keychain item of the device identifier.
    static constexpr const char* DEVICE_UUID_SERVICE = "zulclient";
    static constexpr const char* DEVICE_UUID_ACCOUNT = "zulclient_deviceuuid";

    static void registerApp();
    // The saved identifier; a new one, saved, when none or an empty one is kept.
    static std::string deviceIdentifier();
};
