/*
 * Keeps one process-wide record of the audio state and turns changes to it into notifications. The
 * route is not stored: it is worked out from the headset flag and the category options whenever it
 * is asked for. Methods that announce a route change therefore take the old description first,
 * then change the fields, then post, so observers that query the session already see the new
 * state. Permission questions take a separate path, waiting in a list until an answer comes.
 */
#include "oskit/device/AVAudioSession.h"

#include "oskit/foundation/NotificationCenter.h"

namespace oskit::device {

AVAudioSession& AVAudioSession::sharedInstance() {
  static AVAudioSession session;
  return session;
}

// Clears options given earlier, since it passes 0, and drops the text of a refusal.
void AVAudioSession::setCategory(const std::string& category) { setCategory(category, 0, nullptr); }

bool AVAudioSession::setCategory(const std::string& category, std::uint32_t options, std::string* error) {
  if (categoryRefusal_) {
    if (error) *error = *categoryRefusal_;
    return false;
  }
  // Taken before the fields change: with no headset, going from options 8 to 0 moves the route
  // from "outputs = (Speaker)" to "outputs = (Receiver)".
  const std::string previousRoute = currentRouteDescription();
  const bool changed = category != category_;
  category_ = category;
  categoryOptions_ = options;
  categoryChanges_.push_back(category);
  if (changed) postRouteChange(AVAudioSessionRouteChangeReasonCategoryChange, previousRoute);
  return true;
}

std::vector<std::string> AVAudioSession::currentRouteOutputs() const {
  if (headsetPlugged_) return {AVAudioSessionPortHeadphones};
  if (categoryOptions_ & AVAudioSessionCategoryOptionDefaultToSpeaker) return {AVAudioSessionPortBuiltInSpeaker};
  return {AVAudioSessionPortBuiltInReceiver};
}

std::string AVAudioSession::currentRouteDescription() const {
  std::string description = "outputs = (";
  for (const std::string& port : currentRouteOutputs()) description += port;
  return description + ")";
}

std::optional<std::uint32_t> AVAudioSession::property(const std::string& name) const {
  const auto found = properties_.find(name);
  if (found == properties_.end()) return std::nullopt;
  return found->second;
}

void AVAudioSession::requestRecordPermission(std::function<void(bool)> completion) {
  if (!completion) return;
  if (permission_ == RecordPermission::undetermined) {
    openQuestions_.push_back(std::move(completion));
    return;
  }
  completion(permission_ == RecordPermission::granted);
}

void AVAudioSession::answerRecordPermission(bool granted) {
  // Set before the completions run, so one that asks again is answered at once instead of being
  // queued.
  permission_ = granted ? RecordPermission::granted : RecordPermission::denied;
  // Moved out because a completion may call back into this session; the loop then walks a vector
  // that such a call cannot change.
  auto questions = std::move(openQuestions_);
  openQuestions_.clear();
  for (auto& completion : questions) completion(granted);
}

void AVAudioSession::plugHeadset() {
  if (headsetPlugged_) return;
  const std::string previousRoute = currentRouteDescription();
  headsetPlugged_ = true;
  postRouteChange(AVAudioSessionRouteChangeReasonNewDeviceAvailable, previousRoute);
}

void AVAudioSession::pullHeadset() {
  if (!headsetPlugged_) return;
  const std::string previousRoute = currentRouteDescription();
  headsetPlugged_ = false;
  postRouteChange(AVAudioSessionRouteChangeReasonOldDeviceUnavailable, previousRoute);
}

void AVAudioSession::beginInterruption() { postInterruption(AVAudioSessionInterruptionTypeBegan); }

void AVAudioSession::endInterruption() { postInterruption(AVAudioSessionInterruptionTypeEnded); }

void AVAudioSession::postRouteChange(RouteChangeReason reason, const std::string& previousRoute) {
  Json::Value userInfo(Json::objectValue);
  userInfo[AVAudioSessionRouteChangeReasonKey] = static_cast<int>(reason);
  userInfo[AVAudioSessionRouteChangePreviousRouteKey] = previousRoute;
  NotificationCenter::defaultCenter().post(AVAudioSessionRouteChangeNotification, {}, userInfo, this);
}

void AVAudioSession::postInterruption(InterruptionType type) {
  Json::Value userInfo(Json::objectValue);
  userInfo[AVAudioSessionInterruptionTypeKey] = static_cast<int>(type);
  NotificationCenter::defaultCenter().post(AVAudioSessionInterruptionNotification, {}, userInfo, this);
}

// Assigns over the same object, so references from sharedInstance() stay valid. Open questions are
// dropped uncalled and nothing is posted.
void AVAudioSession::reset() { *this = AVAudioSession(); }

}  // namespace oskit::device
