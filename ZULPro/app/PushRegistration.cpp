/*
 * Hands the messaging layer the push mode, bundle identifier, version and device identifier in one
 * call. The device identifier comes from the keychain, or is made and stored there when none is
 * found.
 */
#include "ZULPro/app/PushRegistration.h"

#include <cstdint>
#include <optional>

#include "IMSDK/service/XJIM.h"
#include "oskit/foundation/MainBundle.h"
#include "oskit/foundation/Uuid.h"
#include "oskit/security/Keychain.h"

namespace {

// Push through the messaging server's own channel.
constexpr std::int64_t kPushMode = 0;

}  // namespace

void PushRegistration::registerApp()
{
    // Either bundle value may be absent, and the empty optional is then passed on as it is.
    const std::optional<std::string> bundleID = oskit::MainBundle::stringForInfoDictionaryKey("CFBundleIdentifier");
    const std::optional<std::string> version = oskit::MainBundle::stringForInfoDictionaryKey("CFBundleShortVersionString");
    XJIM::registerPushMode_appID_andDeviceUUID_andVersion(kPushMode, bundleID, deviceIdentifier(), version);
}

std::string PushRegistration::deviceIdentifier()
{
    auto saved = oskit::Keychain::passwordForService_account(DEVICE_UUID_SERVICE, DEVICE_UUID_ACCOUNT);
    // An empty entry counts as none and is replaced below.
    if (saved && !saved->empty()) return *saved;
    const std::string created = oskit::Uuid::v4Text();
    oskit::Keychain::setPassword_forService_account(created, DEVICE_UUID_SERVICE, DEVICE_UUID_ACCOUNT);
    return created;
}
