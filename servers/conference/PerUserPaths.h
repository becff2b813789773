#pragma once
// Whose the clients' resources are, as their paths name them: a participant's roster record,
// audio and video, its requests to the gateway, its roll call and answers, its application share
// and the documents it shares (the document id's high half), the large messages it sends and their
// counter. The gateway's own resources under "/GW", its requests aside, are the server side's. The
// conference server lets a client make only what is its own or nobody's, hands a large message's
// content to its sender and its receiver alone, and the gateway's copy of messages to no client.

#include <cstdint>
#include <string>

class PerUserPaths {
 public:
  enum class Maker {
    kAnyone,
    // The participant the path names.
    kNamedUser,
    // The server's own side (the media gateway).
    kServer,
  };
  struct Rule {
    Maker maker = Maker::kAnyone;
    uint16_t uid = 0;
  };

  static Rule MakerOf(const std::string& aPath);
  // Whether a client of the user may make a resource at the path.
  static bool MayMake(uint16_t aUid, const std::string& aPath);
  // Whether a client of the user may fetch the content of the document at the path: that of a large
  // message ("/MsgData/SENDER/RECEIVER_NUMBER") only its sender and its receiver may.
  static bool MayFetch(uint16_t aUid, const std::string& aPath);
  // Whether the node at the path is for the server's side alone: the copy of the messages to the
  // participants the gateway serves ("/MeetingMgr/MsgData", and anything under it), which names
  // their receiver and their content, goes to the gateway and to no client.
  static bool IsForServerAlone(const std::string& aPath);
};
