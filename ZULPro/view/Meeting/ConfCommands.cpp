/*
 * Turns the arguments of each conference request into one JSON text. The builders are independent
 * of each other and keep no state; the two passwords are read from the user defaults whenever a
 * command needs them. Module and meeting commands are written with the toolkit's JSON writer, live
 * commands with an indenting one. Required values are set directly, while optional ones pass
 * through a helper that decides whether their key appears.
 */
#include "ZULPro/view/Meeting/ConfCommands.h"

#include <json/value.h>
#include <json/writer.h>

#include <cstdio>
#include <cstring>

#include "oskit/foundation/JsonText.h"
#include "oskit/foundation/RandomBytes.h"
#include "oskit/foundation/UserDefaults.h"

namespace {

// Only an absent value drops the key. A value that is present but empty is still written, as an
// empty text.
void putIfGiven(Json::Value& command, const char* key, const ConfCommands::Value& value)
{
    if (value) command[key] = *value;
}

// Live commands go to the meeting window indented, as its log shows them.
std::string indented(const Json::Value& command)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, command);
}

}  // namespace

std::string ConfCommands::appPassword()
{
    // Read on each call, so a changed setting takes effect with the next command built.
    return oskit::UserDefaults::standard()->stringForKey(kAppPasswordSetting).value_or("5f500be79e0b585810e54cbc6ef29c5f");
}

std::string ConfCommands::defaultLiveHostPassword()
{
    return oskit::UserDefaults::standard()->stringForKey(kLiveHostPasswordSetting).value_or("704219");
}

std::string ConfCommands::moduleInit(const std::string& siteName)
{
    Json::Value command;
    // The site name serves as the application key here, while moduleCreate sends the same name
    // under "sitename".
    command["appKey"] = siteName;
    command["appPwd"] = appPassword();
    return oskit::JsonText::write(command);
}

std::string ConfCommands::moduleCreate(const std::string& siteName)
{
    Json::Value command;
    command["module"] = -1;
    command["sitename"] = siteName;
    command["hashost"] = true;
    return oskit::JsonText::write(command);
}

std::string ConfCommands::meetingJoin(const std::string& displayName, const Value& userName, const Value& meetingID,
                                      const Value& meetingPwd, const Value& meetingTopic)
{
    Json::Value command;
    command["displayname"] = displayName;
    // The user name does not go through putIfGiven, so the key is there even when the caller has
    // no name.
    command["username"] = userName.value_or("");
    putIfGiven(command, "meetingId", meetingID);
    putIfGiven(command, "meetingPassword", meetingPwd);
    putIfGiven(command, "meetingTopic", meetingTopic);
    command["showDisplayname"] = false;
    command["module"] = -1;
    command["supportMuiltVideos"] = false;
    return oskit::JsonText::write(command);
}

std::string ConfCommands::meetingCreate(const std::string& displayName, const Value& userName, const Value& meetingTopic,
                                        const Value& meetingPwd, std::int64_t startTime, bool autoAdjustVideoBitrate)
{
    Json::Value command;
    command["displayname"] = displayName;
    command["username"] = userName.value_or("");
    putIfGiven(command, "meetingTopic", meetingTopic);
    putIfGiven(command, "meetingPassword", meetingPwd);
    // The start time is sent as decimal text, not as a JSON number, so 1500000000 becomes
    // "1500000000".
    command["meetingStartTime"] = std::to_string(startTime);
    command["showDisplayname"] = false;
    command["autoAdjustVideoBitrate"] = autoAdjustVideoBitrate;
    return oskit::JsonText::write(command);
}

std::string ConfCommands::liveJoin(const std::string& siteName, const std::string& displayName, const Value& userName,
                                   const Value& meetingID, const Value& meetingPwd)
{
    // Differs from meetingJoin in naming the site inside the command and in carrying no topic.
    Json::Value command;
    command["displayname"] = displayName;
    command["username"] = userName.value_or("");
    putIfGiven(command, "meetingId", meetingID);
    putIfGiven(command, "meetingPassword", meetingPwd);
    command["showDisplayname"] = false;
    command["sitename"] = siteName;
    command["module"] = 19;  // audio, video and whiteboard
    return indented(command);
}

std::string ConfCommands::liveCreate(const std::string& siteName, const std::string& displayName, const Value& userName,
                                     const Value& meetingTopic, const Value& meetingPwd, const Value& hostPwd,
                                     bool autoAdjustVideoBitrate)
{
    Json::Value command;
    command["sitename"] = siteName;
    command["displayname"] = displayName;
    command["username"] = userName.value_or("");
    putIfGiven(command, "meetingTopic", meetingTopic);
    putIfGiven(command, "meetingPassword", meetingPwd);
    // The fallback applies only when no host password is given; an empty one is passed on as it
    // is.
    command["meetingHostPwd"] = hostPwd.value_or(defaultLiveHostPassword());
    command["showDisplayname"] = false;
    command["autoAdjustVideoBitrate"] = autoAdjustVideoBitrate;
    return indented(command);
}

std::string ConfCommands::newMeetingPassword()
{
    // Draws exactly as many bytes as the number holds. They are copied with memcpy because a
    // string's bytes need not be aligned for a 32-bit read.
    const std::string bytes = oskit::RandomBytes::generate(sizeof(std::uint32_t));
    std::uint32_t drawn = 0;
    std::memcpy(&drawn, bytes.data(), sizeof drawn);
    char text[8];
    // The remainder lies between 0 and 999999, so six digits and the terminator fit into the eight
    // bytes. A draw of 1000042 leaves 42 and gives "000042"; the largest draw, 4294967295, gives
    // "967295".
    std::snprintf(text, sizeof text, "%.6d", static_cast<int>(drawn % 1000000u));
    return text;
}
