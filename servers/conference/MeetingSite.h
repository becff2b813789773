#pragma once
// The conference site of the loopback company: the meetings it holds and, for one attendee, the
// join configuration its join reply carries (a JSON array of one-key objects with text values,
// the attendee's display name and the topic in Base64, the module permissions as JSON text), and
// a classroom meeting's list of invited students.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class MeetingSite {
 public:
  struct InvitedStudent {
    int64_t userId = 0;
    std::string userName;
    std::string displayName;
    int userType = 0;
  };

  struct Meeting {
    uint32_t siteId = 0;
    std::string siteName = "loopback";
    uint32_t meetingId = 0;
    // The meeting's secret; each attendee is handed a key of its own made from it (ParticipantKey).
    std::string key;
    std::string servers;      // "host:port;host:port"
    std::string topic;
    int meetingType = 2;
    int audioNumber = 0;          // most open microphones; 0 for no limit
    int videoBroadcastNumber = 0; // most videos; 0 for the site's limit
    int documentShareNumber = 0;  // most shared documents and pictures; 0 leaves sharing to the client's default
    std::string logWsdl;
    std::string roleWeight;
    std::string cdnPublishUrl;  // where the gateway publishes the meeting: "rtmp://host/application/stream"
    std::vector<InvitedStudent> invitedStudents;  // a classroom meeting's
    std::string roomListUrl;  // where the invited students are listed, without the scheme; empty: nowhere
  };

  struct Attendee {
    // The attendee's sequence id in the meeting. A site with more users than the clients' uid form
    // holds (1 to 64008) gives ids beyond it.
    uint32_t uid = 0;
    std::string userName;
    std::string displayName;
    int64_t userId = 0;
    bool host = false;
    std::string servers;  // where this attendee reaches the meeting's servers; empty: the meeting's list

    // A loopback participant: both names are aName and its user id follows its uid.
    static Attendee Named(const std::string& aName, uint32_t aUid, bool aHost) {
      Attendee attendee;
      attendee.uid = aUid;
      attendee.userName = aName;
      attendee.displayName = aName;
      attendee.userId = 5000 + aUid;
      attendee.host = aHost;
      return attendee;
    }
  };

  void AddMeeting(const Meeting& aMeeting) { m_meetings[aMeeting.meetingId] = aMeeting; }
  // The attendee's join configuration for the meeting; empty when the site has no such meeting.
  std::string JoinConfiguration(uint32_t aMeetingId, const Attendee& aAttendee) const;
  // The meeting's invited students as the room-list XML document, every value escaped as text.
  static std::string RoomList(const Meeting& aMeeting);

 private:
  static std::string Permissions(const Meeting& aMeeting);

  std::map<uint32_t, Meeting> m_meetings;
};
