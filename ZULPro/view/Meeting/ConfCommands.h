#pragma once
// The JSON commands the conference glue hands to the UI kit and the meeting window. A value that
// is absent leaves out its own key; an absent user name goes as the empty text.

#include <cstdint>
#include <optional>
#include <string>

class ConfCommands {
public:
    using Value = std::optional<std::string>;

    // The UI kit's application password and a live's host password when the caller gives none;
    // each is a setting of the deployment, a built-in value when the setting is absent.
    static constexpr const char* kAppPasswordSetting = "zulconf_app_password";
    static constexpr const char* kLiveHostPasswordSetting = "zulconf_live_host_password";
    static std::string appPassword();
    static std::string defaultLiveHostPassword();

    static std::string moduleInit(const std::string& siteName);
    static std::string moduleCreate(const std::string& siteName);
    static std::string meetingJoin(const std::string& displayName, const Value& userName, const Value& meetingID,
                                   const Value& meetingPwd, const Value& meetingTopic);
    static std::string meetingCreate(const std::string& displayName, const Value& userName, const Value& meetingTopic,
                                     const Value& meetingPwd, std::int64_t startTime, bool autoAdjustVideoBitrate);
    static std::string liveJoin(const std::string& siteName, const std::string& displayName, const Value& userName,
                                const Value& meetingID, const Value& meetingPwd);
    static std::string liveCreate(const std::string& siteName, const std::string& displayName, const Value& userName,
                                  const Value& meetingTopic, const Value& meetingPwd, const Value& hostPwd,
                                  bool autoAdjustVideoBitrate);

    // Six decimal digits with leading zeros, from a uniformly drawn 32-bit number.
    static std::string newMeetingPassword();
};
