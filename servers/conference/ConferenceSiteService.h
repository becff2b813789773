#pragma once
// The conference site's web service of the loopback company: "joinConference" and
// "createConference" at PATH, answered the way the site answers them (the operation's result
// document escaped inside the SOAP reply, with the site's result codes), over the meetings it
// holds. Its log service takes the "execution" reports that the join configuration points to. A
// classroom meeting's invited students are listed by GET at ROOM_LIST_PATH?meetingId=N.
// It serves on threads of its own; every member may be called from any thread.
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "servers/LoopbackHttpServer.h"
#include "servers/conference/MeetingServerHost.h"
#include "servers/conference/MeetingSite.h"
#include "servers/conflog/ConfLogServer.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

class ConferenceSiteService {
 public:
  static constexpr const char* PATH = "/common/webService/service.php";
  static constexpr const char* ROOM_LIST_PATH = "/common/edu/roomList.php";

  // The site's own result codes.
  enum Code : int {
    kSuccess = 0,
    kUserIdentityError = 50004,
    kParamsError = 50008,
    kMeetingNotExist = 50010,
    kMeetingOver = 50011,
    kUserAlreadyInMeeting = 50015,
    kNoAuthority = 50102,
    kMeetingLocked = 50304,
    kIncorrectPassword = 50308,
  };

  // One request the site received: its operation and the texts of its parameters (a room-list
  // GET is the operation "roomList" with its "meetingId").
  struct Request {
    std::string operation;
    std::map<std::string, std::string> parameters;
  };

  // The site answers only clients that give its key and password.
  ConferenceSiteService(std::string siteKey, std::string sitePassword);
  ~ConferenceSiteService();
  ConferenceSiteService(const ConferenceSiteService&) = delete;
  ConferenceSiteService& operator=(const ConferenceSiteService&) = delete;

  // Binds 127.0.0.1 at the port, or a free one when it is 0, and starts the log service on a
  // free port; false when either cannot bind. Returns once both accept requests.
  bool start(uint16_t port = 0);
  void stop();

  uint16_t port() const { return http_.port(); }
  // What a client gives as its site: "127.0.0.1:<port>".
  std::string siteUrl() const;
  ConfLogServer& logService() { return log_; }

  // What created meetings start from: site, servers, limits. Its meeting id is the first one given.
  void setMeetingTemplate(const MeetingSite::Meeting& meeting);
  // From now on every meeting created is held on servers of its own that the host starts, in
  // place of the template's; a meeting closed lets them go. The host outlives the site's service.
  void holdMeetingsAt(MeetingServerHost* host);
  // A meeting that exists before anyone creates it. An empty log address takes the log service's.
  // A meeting with invited students lists them here, and its join configurations say where.
  void addMeeting(MeetingSite::Meeting meeting, const std::string& password);
  void closeMeeting(uint32_t meetingId);
  void lockMeeting(uint32_t meetingId, bool locked);
  // Where the user reaches the servers in the join configurations from now on, in place of the
  // meeting's list (a test puts a relay between one client and the servers this way).
  void routeUser(const std::string& userName, const std::string& servers);
  // The user's sequence id in the join answers from now on, in place of the next one the meeting
  // gives (a test gives the id of a site with more users than the clients' uid form holds).
  void numberUser(const std::string& userName, uint32_t sequenceId);
  // A site whose key is its own address learns it once it listens.
  void setSiteKey(std::string siteKey);
  // The user left: a later join is no longer refused as a duplicate.
  void leaveMeeting(uint32_t meetingId, const std::string& userName);

  // Every reply from now on is this body, verbatim, instead of the site's answer (for hostile
  // replies); nullopt returns to the site's answers.
  void answerWithBody(std::optional<std::string> body);

  std::vector<Request> requests() const;

 private:
  struct HeldMeeting {
    MeetingSite::Meeting meeting;
    std::string password;
    std::string hostUserName;
    bool closed = false;
    bool locked = false;
    std::set<std::string> present;  // user names admitted and not left
    uint16_t nextUid = 1;

    // The next attendee's uid, passing over those the meeting's servers hold.
    uint16_t NextUid() {
      while (MeetingServerHost::IsServersUid(nextUid)) ++nextUid;
      return nextUid++;
    }
  };
  struct Answer {
    int code = kSuccess;
    std::string error;
    std::vector<std::pair<std::string, std::string>> fields;  // the result document's elements
    bool serverFault = false;  // answered as a SOAP fault: the site could not serve it
  };

  void answer(const httplib::Request& request, httplib::Response& response);
  void answerRoomList(const httplib::Request& request, httplib::Response& response);
  Answer join(const Request& request);
  Answer create(const Request& request);
  bool siteIdentityHolds(const Request& request) const;
  std::string configurationFor(const HeldMeeting& held, const MeetingSite::Attendee& attendee) const;
  static std::string resultDocument(const std::string& operation, const Answer& answer);
  static std::string envelope(const std::string& operation, const std::string& resultDocument);
  static std::string fault(const std::string& text);

  std::string siteKey_;
  const std::string sitePassword_;
  mutable std::mutex mutex_;
  MeetingSite::Meeting template_;
  uint32_t nextMeetingId_ = 0;
  std::map<uint32_t, HeldMeeting> meetings_;
  std::map<std::string, std::string> routes_;  // servers by user name
  std::map<std::string, uint32_t> sequenceIds_;  // by user name
  std::vector<Request> requests_;
  std::optional<std::string> verbatimBody_;
  MeetingServerHost* serverHost_ = nullptr;
  int64_t nextUserId_ = 1;
  ConfLogServer log_;
  LoopbackHttpServer http_;  // last: it stops before what its handler uses goes
};
