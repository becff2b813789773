#pragma once
// Turns a conference result code into the diagnostic text and the reason class that the conference
// log carries when a meeting ends. A code holds its category in the high 32 bits and the code
// within it in the low 32; 0 is success.
#include <cstdint>
#include <string>

class ConfErrorMsgModule {
 public:
  enum Category : int64_t {
    APP = 1,    // raised by the SDK itself
    WEBS = 2,   // the conference site's web service: transport errors and the site's reply codes
    SDEMP = 3,  // the conference server and session: the engine's join and leave reasons
  };
  enum Reason : int64_t {
    REASON_USER_ENDED = 1,      // the user, or the host application on the user's behalf
    REASON_DUPLICATE_UID = 2,   // the same user id joined elsewhere
    REASON_OTHER = 3,
  };

  // The code keeps its low 32 bits: the engine's and the site's codes are 32-bit values.
  static constexpr int64_t errorCode(Category aCategory, int64_t aCode) {
    return (static_cast<int64_t>(aCategory) << 32) | static_cast<uint32_t>(aCode);
  }

  // Writes the text and the reason class of an exact match of the whole code; any other code (0
  // included) gives "unknow error" and REASON_OTHER. Returns the code unchanged.
  int64_t errorCode_errorMSG_Reason(int64_t aCode, std::string& aText, int64_t& aReason) const;
};
