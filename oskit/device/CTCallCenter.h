#pragma once
// The telephony call observer: each centre's event handler hears the phone's calls change
// state. A test places and ends calls; the handlers run on the main queue, as the app expects
// of the framework's queue.
#include <functional>
#include <memory>
#include <string>

namespace oskit::device {

struct CTCall {
  static constexpr const char* CTCallStateDialing = "CTCallStateDialing";
  static constexpr const char* CTCallStateIncoming = "CTCallStateIncoming";
  static constexpr const char* CTCallStateConnected = "CTCallStateConnected";
  static constexpr const char* CTCallStateDisconnected = "CTCallStateDisconnected";

  std::string callID;
  std::string callState;
};

class CTCallCenter : public std::enable_shared_from_this<CTCallCenter> {
 public:
  using CallEventHandler = std::function<void(const CTCall&)>;

  static std::shared_ptr<CTCallCenter> init();
  ~CTCallCenter();

  void setCallEventHandler(CallEventHandler handler) { handler_ = std::move(handler); }

  // Test side: a call changes state; every centre alive then hears it.
  static void simulateCallEvent(const CTCall& call);
  static std::size_t liveCenters();

 private:
  CTCallCenter() = default;
  CallEventHandler handler_;
};

}  // namespace oskit::device
