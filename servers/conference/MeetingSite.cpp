/*
 * Turns a stored meeting and one attendee into the text a client reads. JoinConfiguration looks
 * the meeting up by id, gathers its settings in order and writes them as compact JSON; the list
 * from Permissions goes in already serialised, as a string inside that JSON. RoomList stands
 * apart: it reads just the meeting it is given and writes XML by hand.
 */
#include "servers/conference/MeetingSite.h"

#include <json/json.h>

#include <utility>
#include <vector>

#include "IMSDK/utilites/XJUtil.h"
#include "oskit/foundation/Base64.h"
#include "servers/conference/ParticipantKey.h"

namespace {

// An empty indentation puts the document on one line, and emitUTF8 leaves non-ASCII text as it is
// instead of turning it into escapes.
std::string Compact(const Json::Value& aValue) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, aValue);
}

}  // namespace

std::string MeetingSite::Permissions(const Meeting& aMeeting) {
  Json::Value modules(Json::arrayValue);
  auto module = [&](const char* aName, int aValue) {
    Json::Value entry;
    entry["ModuleName"] = aName;
    entry["value"] = std::to_string(aValue);
    entry["display"] = true;
    modules.append(entry);
  };
  module("mcAudio", 0);
  module("mcVideo", 0);
  module("mcWB", 0);
  module("callRoll", 0);
  module("audioNumber", aMeeting.audioNumber);
  module("videoBroadcastNumber", aMeeting.videoBroadcastNumber);
  // At 0 the entry is left out altogether, unlike the two counts above, which go out as "0".
  if (aMeeting.documentShareNumber > 0) module("documentSharing", aMeeting.documentShareNumber);
  return Compact(modules);
}

std::string MeetingSite::JoinConfiguration(uint32_t aMeetingId, const Attendee& aAttendee) const {
  const auto found = m_meetings.find(aMeetingId);
  if (found == m_meetings.end()) return {};
  const Meeting& meeting = found->second;
  // The order here is the order in the reply. For Attendee::Named("Ann", 7, true) it holds
  // isUserHost "1", userId "5007" and userSequenceId "7"; the key is made for uid 7, not for the
  // user id.
  const std::vector<std::pair<const char*, std::string>> settings = {
      {"Permissions", Permissions(meeting)},
      {"isUserHost", aAttendee.host ? "1" : "0"},
      {"userName", aAttendee.userName},
      {"userDisplayName", oskit::Base64::encode(aAttendee.displayName)},
      {"userId", std::to_string(aAttendee.userId)},
      {"servIp", aAttendee.servers.empty() ? meeting.servers : aAttendee.servers},
      {"siteId", std::to_string(meeting.siteId)},
      {"siteName", meeting.siteName},
      {"meetingId", std::to_string(meeting.meetingId)},
      {"userSequenceId", std::to_string(aAttendee.uid)},
      {"meetingKey", ParticipantKey::Of(meeting.key, aAttendee.uid)},
      {"meetingTopic", oskit::Base64::encode(meeting.topic)},
      {"roleWeight", meeting.roleWeight},
      {"MeetingType", std::to_string(meeting.meetingType)},
      {"DefMic", "-1"},
      {"DefVideo", "-1"},
      {"logWsdl", meeting.logWsdl},
      {"CDNPublishURL", meeting.cdnPublishUrl},
  };
  Json::Value configuration(Json::arrayValue);
  auto setting = [&](const char* aKey, const std::string& aValue) {
    Json::Value entry;
    entry[aKey] = aValue;
    configuration.append(entry);
  };
  for (const auto& [key, value] : settings) setting(key, value);
  // Only a classroom with a list names one; the client asks nothing of a meeting without it.
  if (!meeting.roomListUrl.empty()) setting("getRoomListUrl", meeting.roomListUrl);
  return Compact(configuration);
}

// Just the values are escaped, since the element names are literals from this function; without
// invited students the result is an empty roomList element.
std::string MeetingSite::RoomList(const Meeting& aMeeting) {
  std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?><roomList>";
  auto field = [&](const char* aName, const std::string& aValue) {
    document += std::string("<") + aName + ">" + XJUtil::EncodeXmlString(aValue) + "</" + aName + ">";
  };
  for (const InvitedStudent& student : aMeeting.invitedStudents) {
    document += "<roomInfo>";
    field("userId", std::to_string(student.userId));
    field("userName", student.userName);
    field("displayName", student.displayName);
    field("userType", std::to_string(student.userType));
    document += "</roomInfo>";
  }
  return document + "</roomList>";
}
