/*
 * Plays the meeting site over HTTP: a SOAP endpoint that creates and joins meetings, and a room
 * list fetched by GET. A request is parsed, recorded and dispatched under mutex_, and its Answer
 * is turned into a result document that travels as escaped text inside a SOAP envelope. Meetings
 * come from addMeeting or from a client's create request and are kept in meetings_, where join
 * looks them up. The private helpers that read this state expect the caller to hold mutex_, while
 * the public setters take it themselves.
 */
#include "servers/conference/ConferenceSiteService.h"

#include <httplib.h>

#include <charconv>
#include <utility>

#include "IMSDK/utilites/XJUtil.h"
#include "oskit/foundation/Base64.h"
#include "oskit/foundation/HexText.h"
#include "oskit/foundation/NumberText.h"
#include "oskit/foundation/RandomBytes.h"
#include "servers/conference/ParticipantKey.h"
#include "servers/conflog/ConfLogRequestReader.h"

namespace {

const char* const SITE_XML_TYPE = "application/soap+xml; charset=utf-8";
const uint32_t SITE_FIRST_MEETING_ID = 80001;

std::string SiteParameter(const ConferenceSiteService::Request& request, const std::string& name) {
  // A missing parameter reads as an empty one, so callers cannot tell the two apart.
  const auto found = request.parameters.find(name);
  return found == request.parameters.end() ? std::string() : found->second;
}

// The result document goes back with bare "&"s, which clients escape before reading it; a "<"
// cannot travel in it at all, so the configuration's JSON carries it as \u003c.
std::string SiteJsonWithoutMarkup(const std::string& json) {
  std::string carried;
  for (const char character : json) {
    if (character == '<') {
      carried += "\\u003c";
    } else if (character == '>') {
      carried += "\\u003e";
    } else {
      carried += character;
    }
  }
  return carried;
}

// A meeting number in a query: digits only, within range; anything else names no meeting rather
// than wrapping onto one.
std::optional<uint32_t> SiteMeetingNumber(const std::string& text) {
  uint32_t number = 0;
  const char* const end = text.data() + text.size();
  // For an unsigned number from_chars accepts no sign or leading space and reports overflow, so
  // "-1" and "4294967296" fail; "80001x" stops before the end and fails too.
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
  return number;
}

}  // namespace

ConferenceSiteService::ConferenceSiteService(std::string siteKey, std::string sitePassword)
    : siteKey_(std::move(siteKey)), sitePassword_(std::move(sitePassword)) {
  template_.meetingId = SITE_FIRST_MEETING_ID;
  nextMeetingId_ = SITE_FIRST_MEETING_ID;
  // The handlers capture this object, so the HTTP server has to stop before the members they use
  // are destroyed; the destructor sees to it.
  http_.routes().Post(PATH, [this](const httplib::Request& request, httplib::Response& response) {
    answer(request, response);
  });
  http_.routes().Get(ROOM_LIST_PATH, [this](const httplib::Request& request, httplib::Response& response) {
    answerRoomList(request, response);
  });
}

ConferenceSiteService::~ConferenceSiteService() {
  stop();
}

bool ConferenceSiteService::start(uint16_t port) {
  // The log service starts first, so its endpoint is known by the time a request creates a
  // meeting. If it fails, the HTTP server is not started.
  return log_.start() && http_.start(port);
}

void ConferenceSiteService::stop() {
  http_.stop();
  log_.stop();
}

std::string ConferenceSiteService::siteUrl() const {
  return "127.0.0.1:" + std::to_string(http_.port());
}

void ConferenceSiteService::setMeetingTemplate(const MeetingSite::Meeting& meeting) {
  std::lock_guard<std::mutex> lock(mutex_);
  template_ = meeting;
  // The next meeting created gets exactly the template's number, and later ones count up from it.
  nextMeetingId_ = meeting.meetingId;
}

void ConferenceSiteService::holdMeetingsAt(MeetingServerHost* host) {
  std::lock_guard<std::mutex> lock(mutex_);
  serverHost_ = host;
}

void ConferenceSiteService::addMeeting(MeetingSite::Meeting meeting, const std::string& password) {
  // A meeting that names no log service is given this site's own.
  if (meeting.logWsdl.empty()) meeting.logWsdl = log_.endpoint();
  std::lock_guard<std::mutex> lock(mutex_);
  HeldMeeting& held = meetings_[meeting.meetingId];
  // Adding a number again starts the meeting afresh: closed and locked flags, the users present
  // and the host's name are all reset.
  held = HeldMeeting{};
  held.meeting = std::move(meeting);
  held.password = password;
}

void ConferenceSiteService::closeMeeting(uint32_t meetingId) {
  // The host is called only after the lock is released, so requests to the site need not wait
  // while the meeting's servers close.
  MeetingServerHost* host = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = meetings_.find(meetingId);
    if (found == meetings_.end()) return;
    // The entry stays in the map, so a later join hears that the meeting is over and not that it
    // does not exist.
    found->second.closed = true;
    host = serverHost_;
  }
  if (host) host->CloseMeeting(meetingId);
}

void ConferenceSiteService::lockMeeting(uint32_t meetingId, bool locked) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (auto found = meetings_.find(meetingId); found != meetings_.end()) found->second.locked = locked;
}

void ConferenceSiteService::leaveMeeting(uint32_t meetingId, const std::string& userName) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Once the name is gone from the set, the user can join again without forcing it.
  if (auto found = meetings_.find(meetingId); found != meetings_.end()) found->second.present.erase(userName);
}

void ConferenceSiteService::answerWithBody(std::optional<std::string> body) {
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty optional brings back the normal answers.
  verbatimBody_ = std::move(body);
}

void ConferenceSiteService::setSiteKey(std::string siteKey) {
  std::lock_guard<std::mutex> lock(mutex_);
  siteKey_ = std::move(siteKey);
}

void ConferenceSiteService::routeUser(const std::string& userName, const std::string& servers) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[userName] = servers;
}

void ConferenceSiteService::numberUser(const std::string& userName, uint32_t sequenceId) {
  // The number holds for this user in every meeting, and join then takes it instead of the
  // meeting's next uid.
  std::lock_guard<std::mutex> lock(mutex_);
  sequenceIds_[userName] = sequenceId;
}

std::vector<ConferenceSiteService::Request> ConferenceSiteService::requests() const {
  // The requests are copied under the lock, so the caller can read them while new ones arrive.
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

bool ConferenceSiteService::siteIdentityHolds(const Request& request) const {
  return SiteParameter(request, "siteKey") == siteKey_ && SiteParameter(request, "sitePwd") == sitePassword_;
}

std::string ConferenceSiteService::configurationFor(const HeldMeeting& held,
                                                    const MeetingSite::Attendee& attendee) const {
  // The room list address is set on a copy, so the stored meeting keeps what it was given. It is
  // built from the port in use now and ends, for example, in "?meetingId=80001".
  MeetingSite::Meeting meeting = held.meeting;
  // Only a meeting with invited students has a room list; answerRoomList answers 404 for the
  // others, so they get no address for it here.
  if (!meeting.invitedStudents.empty()) {
    meeting.roomListUrl = siteUrl() + ROOM_LIST_PATH + "?meetingId=" + std::to_string(meeting.meetingId);
  }
  // A temporary site holding just this meeting builds the configuration.
  MeetingSite site;
  site.AddMeeting(meeting);
  return SiteJsonWithoutMarkup(site.JoinConfiguration(meeting.meetingId, attendee));
}

// Runs with mutex_ held by answer. The order of the checks decides which error a client sees when
// several apply: a closed meeting joined with a wrong password answers kMeetingOver. The meeting's
// state changes only after the last check has passed.
ConferenceSiteService::Answer ConferenceSiteService::join(const Request& request) {
  const std::string option = SiteParameter(request, "option");
  // A forced join repeats a join the site has already checked, without the site's identity.
  const bool forced = option.find("\"forceJoin\"") != std::string::npos;
  if (!forced && !siteIdentityHolds(request)) return {kUserIdentityError, "user identity error", {}};
  const std::string meetingText = SiteParameter(request, "meetingId");
  const auto displayName = oskit::Base64::decode(SiteParameter(request, "userDisplayName"));
  if (meetingText.empty() || !displayName) return {kParamsError, "params error", {}};
  const auto found = meetings_.find(static_cast<uint32_t>(oskit::NumberText::longLongValue(meetingText)));
  if (found == meetings_.end()) return {kMeetingNotExist, "conference is not exist", {}};
  HeldMeeting& held = found->second;
  if (held.closed) return {kMeetingOver, "conference is already over", {}};
  if (held.locked) return {kMeetingLocked, "conference is locked", {}};
  if (SiteParameter(request, "meetingPwd") != held.password) return {kIncorrectPassword, "incorrect password", {}};
  const std::string userName = SiteParameter(request, "userName");
  // Users without a name are not tracked, so any number of them may join; a forced join passes
  // even when the name is still listed.
  if (!userName.empty() && held.present.count(userName) && !forced) {
    return {kUserAlreadyInMeeting, "user has in conf", {}};
  }
  MeetingSite::Attendee attendee;
  const auto numbered = sequenceIds_.find(userName);
  // NextUid is called only for users without a fixed number, so numbered users use up none of the
  // meeting's uids.
  attendee.uid = numbered != sequenceIds_.end() ? numbered->second : held.NextUid();
  attendee.userName = userName;
  attendee.displayName = *displayName;
  attendee.userId = nextUserId_++;
  // A meeting from addMeeting has no host name, so without the check for an empty one every
  // nameless user would become its host.
  attendee.host = !userName.empty() && userName == held.hostUserName;
  if (const auto route = routes_.find(userName); route != routes_.end()) attendee.servers = route->second;
  if (!userName.empty()) held.present.insert(userName);
  const MeetingSite::Meeting& meeting = held.meeting;
  // The meetingKey field is derived from the meeting's key and the attendee's uid, so it goes with
  // the userSequenceId beside it: a session server that admits by key takes it for that uid only.
  return {kSuccess,
          "",
          {{"meetingConfig", configurationFor(held, attendee)},
           {"isBystander", "0"},
           {"siteId", std::to_string(meeting.siteId)},
           {"siteName", meeting.siteName},
           {"userSequenceId", std::to_string(attendee.uid)},
           {"meetingKey", ParticipantKey::Of(meeting.key, attendee.uid)},
           {"meetingId", std::to_string(meeting.meetingId)},
           {"siteKey", siteKey_}}};
}

// Runs with mutex_ held by answer. The meeting is prepared in a local and enters meetings_ only at
// the end, so a failure on the way leaves no half-made meeting. The creator is not marked as
// present, so his own join afterwards is not refused as a second one.
ConferenceSiteService::Answer ConferenceSiteService::create(const Request& request) {
  if (!siteIdentityHolds(request)) return {kUserIdentityError, "user identity error", {}};
  const auto displayName = oskit::Base64::decode(SiteParameter(request, "userDisplayName"));
  const auto topic = oskit::Base64::decode(SiteParameter(request, "meetingTopic"));
  const std::string userName = SiteParameter(request, "userName");
  const std::string password = SiteParameter(request, "meetingPwd");
  // All four values are required; a display name or topic that is not valid Base64 counts as
  // missing.
  if (!displayName || !topic || userName.empty() || password.empty()) return {kParamsError, "params error", {}};
  HeldMeeting held;
  held.meeting = template_;
  // The number is used up even if the servers then fail to start, so the next meeting gets a new
  // one.
  held.meeting.meetingId = nextMeetingId_++;
  held.meeting.topic = *topic;
  // 16 random bytes give a key of 32 hexadecimal digits.
  held.meeting.key = oskit::HexText::lowercase(oskit::RandomBytes::generate(16));
  if (serverHost_) {
    // The key must be set by now, as the host opens the meeting with it. This call is made with
    // mutex_ held, so the host must not call back into methods here that lock it.
    held.meeting.servers = serverHost_->OpenMeeting(held.meeting.siteId, held.meeting.meetingId, held.meeting.key);
    if (held.meeting.servers.empty()) {
      Answer noServers;
      // This makes answer send a SOAP fault with status 500 in place of a result code.
      noServers.serverFault = true;
      noServers.error = "no conference server could start";
      return noServers;
    }
  }
  if (held.meeting.logWsdl.empty()) held.meeting.logWsdl = log_.endpoint();
  held.password = password;
  held.hostUserName = userName;
  MeetingSite::Attendee host;
  host.userName = userName;
  host.displayName = *displayName;
  host.host = true;
  // Both the configuration and the number are taken before the meeting is moved into the map,
  // since held is not to be read after that.
  const std::string configuration = configurationFor(held, host);
  const uint32_t meetingId = held.meeting.meetingId;
  meetings_[meetingId] = std::move(held);
  return {kSuccess, "", {{"meetingId", std::to_string(meetingId)}, {"meetingConfig", configuration}}};
}

std::string ConferenceSiteService::resultDocument(const std::string& operation, const Answer& answer) {
  std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?><" + operation + "><result>" +
                         std::to_string(answer.code) + "</result><error>" + answer.error + "</error>";
  for (const auto& [name, value] : answer.fields) document += "<" + name + ">" + value + "</" + name + ">";
  return document + "</" + operation + ">";
}

// The result document goes in as escaped text, not as child elements, so a client parses twice:
// first the envelope, then the string inside its Return element.
std::string ConferenceSiteService::envelope(const std::string& operation, const std::string& resultDocument) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\""
         " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
         "<soap:Body><" + operation + "Response xmlns=\"urn:TbSiteService\"><" + operation + "Return>" +
         XJUtil::EncodeXmlString(resultDocument) + "</" + operation + "Return></" + operation +
         "Response></soap:Body></soap:Envelope>";
}

std::string ConferenceSiteService::fault(const std::string& text) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
         "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><soap:Fault>"
         "<soap:Code><soap:Value>soap:Sender</soap:Value></soap:Code>"
         "<soap:Reason><soap:Text xml:lang=\"en\">" + XJUtil::EncodeXmlString(text) + "</soap:Text></soap:Reason>"
         "</soap:Fault></soap:Body></soap:Envelope>";
}

void ConferenceSiteService::answer(const httplib::Request& httpRequest, httplib::Response& response) {
  ConfLogRequestReader reader;
  // The body is parsed before the lock is taken, so a long one does not hold up other requests.
  const bool read = reader.read(httpRequest.body);
  std::lock_guard<std::mutex> lock(mutex_);
  const Request request{reader.operation(), reader.parameters()};
  // Recorded before anything is judged, so requests() also shows those that were unreadable,
  // unknown or answered with the fixed body.
  requests_.push_back(request);
  // A fixed body goes out whatever was asked, with the default status, and no meeting is created
  // or joined.
  if (verbatimBody_) {
    response.set_content(*verbatimBody_, SITE_XML_TYPE);
    return;
  }
  if (!read || (request.operation != "joinConference" && request.operation != "createConference")) {
    response.status = 500;
    response.set_content(fault("unknown request"), SITE_XML_TYPE);
    return;
  }
  // The lock taken above stays held through join or create, which change meetings_ and the
  // counters without locking.
  const Answer answer = request.operation == "joinConference" ? join(request) : create(request);
  if (answer.serverFault) {
    response.status = 500;
    response.set_content(fault(answer.error), SITE_XML_TYPE);
    return;
  }
  response.set_content(envelope(request.operation, resultDocument(request.operation, answer)), SITE_XML_TYPE);
}

void ConferenceSiteService::answerRoomList(const httplib::Request& httpRequest, httplib::Response& response) {
  const std::string meetingText = httpRequest.get_param_value("meetingId");
  std::lock_guard<std::mutex> lock(mutex_);
  // Room list fetches appear among the recorded requests under an operation name of their own,
  // with the number as the client wrote it.
  requests_.push_back({"roomList", {{"meetingId", meetingText}}});
  const auto number = SiteMeetingNumber(meetingText);
  // A text that is no number becomes the end iterator, so it shares the 404 with an unknown
  // meeting and with one that has no invited students.
  const auto found = number ? meetings_.find(*number) : meetings_.end();
  if (found == meetings_.end() || found->second.meeting.invitedStudents.empty()) {
    response.status = 404;
    return;
  }
  response.set_content(MeetingSite::RoomList(found->second.meeting), "text/xml; charset=utf-8");
}
