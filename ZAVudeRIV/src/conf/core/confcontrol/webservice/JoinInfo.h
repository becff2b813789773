#pragma once
// What the conference site's join reply says about one admission: the meeting configuration the
// engine joins with and the identities the site gave the user. The join context copies what it
// keeps, since the reply reader that fills this record lives only as long as the reply.
#include <string>

struct JoinInfo {
  bool isBystander = false;
  std::string meetingConfig;  // JSON array of one-key objects, handed to the engine unchanged
  std::string meetingKey;
  std::string userSequenceId;
  std::string userName;         // no reply element fills it
  std::string userDisplayName;  // no reply element fills it
  std::string siteId;
  std::string siteName;
  std::string siteKey;
  std::string meetingId;
};
