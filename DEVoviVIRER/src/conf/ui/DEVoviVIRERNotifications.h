#pragma once
// Notifications between the facade, the conference screen and the app (default centre, no object).
namespace devovivirer {
// The option command, parsed, as user info.
inline constexpr const char* kOptionNotification = "notification_option";
// The conference screen was torn down.
inline constexpr const char* kDestroyConfUINotification = "notification_destroy_conf_ui";
// Each successful join of the conference screen.
inline constexpr const char* kJoinSucessNotification = "joinConfSucess";
}  // namespace devovivirer
