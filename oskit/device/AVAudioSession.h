#pragma once
// The audio session: its category and options, whether it is active, the microphone permission,
// the current output route, and the session's properties. A test grants, refuses or leaves the
// permission undecided, plugs and pulls a headset and begins and ends interruptions (a phone
// call); the session announces those as the platform does, through the default notification
// centre with itself as sender. Records every category change.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace oskit::device {

class AVAudioSession {
 public:
  static constexpr const char* AVAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
  static constexpr const char* AVAudioSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";
  static constexpr std::uint32_t AVAudioSessionCategoryOptionDefaultToSpeaker = 8;

  // Posted with user information: the interruption type (1 began, 0 ended), and for a route change
  // its reason and a description of the route before it.
  static constexpr const char* AVAudioSessionInterruptionNotification = "AVAudioSessionInterruptionNotification";
  static constexpr const char* AVAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";
  static constexpr const char* AVAudioSessionInterruptionTypeKey = "AVAudioSessionInterruptionTypeKey";
  static constexpr const char* AVAudioSessionRouteChangeReasonKey = "AVAudioSessionRouteChangeReasonKey";
  static constexpr const char* AVAudioSessionRouteChangePreviousRouteKey = "AVAudioSessionRouteChangePreviousRouteKey";
  enum InterruptionType : int { AVAudioSessionInterruptionTypeEnded = 0, AVAudioSessionInterruptionTypeBegan = 1 };
  enum RouteChangeReason : int {
    AVAudioSessionRouteChangeReasonNewDeviceAvailable = 1,
    AVAudioSessionRouteChangeReasonOldDeviceUnavailable = 2,
    AVAudioSessionRouteChangeReasonCategoryChange = 3,
  };

  // Output port types of a route.
  static constexpr const char* AVAudioSessionPortHeadphones = "Headphones";
  static constexpr const char* AVAudioSessionPortBuiltInSpeaker = "Speaker";
  static constexpr const char* AVAudioSessionPortBuiltInReceiver = "Receiver";

  enum class RecordPermission { undetermined, denied, granted };

  static AVAudioSession& sharedInstance();

  void setCategory(const std::string& category);
  // False with a description in error when the category cannot be set (a test's refusal).
  bool setCategory(const std::string& category, std::uint32_t options, std::string* error);
  const std::string& category() const { return category_; }
  std::uint32_t categoryOptions() const { return categoryOptions_; }
  void setActive(bool active) { active_ = active; }
  bool isActive() const { return active_; }
  const std::vector<std::string>& categoryChanges() const { return categoryChanges_; }

  // The output ports of the current route: a plugged headset, else the speaker when the category
  // defaults to it, else the receiver.
  std::vector<std::string> currentRouteOutputs() const;
  std::string currentRouteDescription() const;

  // The older session's numbered properties (such as "cspk", route to the speaker).
  void setProperty(const std::string& name, std::uint32_t value) { properties_[name] = value; }
  std::optional<std::uint32_t> property(const std::string& name) const;

  // Answers at once when the user has decided; an undecided question stays open (the
  // completion is kept until answerRecordPermission).
  void requestRecordPermission(std::function<void(bool granted)> completion);
  RecordPermission recordPermission() const { return permission_; }

  // Test side: the user's decision, and the answer to an open question.
  void setRecordPermission(RecordPermission permission) { permission_ = permission; }
  void answerRecordPermission(bool granted);
  // Test side: the headset, interruptions, and a refusal of category changes.
  void plugHeadset();
  void pullHeadset();
  void beginInterruption();
  void endInterruption();
  void refuseCategoryChanges(std::optional<std::string> error) { categoryRefusal_ = std::move(error); }
  void reset();

 private:
  void postRouteChange(RouteChangeReason reason, const std::string& previousRoute);
  void postInterruption(InterruptionType type);

  std::string category_;
  std::uint32_t categoryOptions_ = 0;
  bool active_ = false;
  bool headsetPlugged_ = false;
  std::vector<std::string> categoryChanges_;
  std::map<std::string, std::uint32_t> properties_;
  std::optional<std::string> categoryRefusal_;
  RecordPermission permission_ = RecordPermission::granted;
  std::vector<std::function<void(bool)>> openQuestions_;
};

}  // namespace oskit::device
