#pragma once
// The texts the leave alert shows for conference result codes: either a kit text key or a text
// shown as it stands.
#include <cstdint>
#include <string>

struct ConfLeaveReasonText {
  std::string text;
  bool isKitKey = true;
};

// Unknown codes give the kit's "connection broken, try again" key.
ConfLeaveReasonText ConfLeaveReasonTextFor(int64_t reason);
