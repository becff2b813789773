#include "oskit/device/AVAudioSession.h"

namespace oskit::device {

AVAudioSession& AVAudioSession::sharedInstance() {
  static AVAudioSession session;
  return session;
}

void AVAudioSession::setCategory(const std::string& category) {
  category_ = category;
  categoryChanges_.push_back(category);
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
  permission_ = granted ? RecordPermission::granted : RecordPermission::denied;
  auto questions = std::move(openQuestions_);
  openQuestions_.clear();
  for (auto& completion : questions) completion(granted);
}

void AVAudioSession::reset() { *this = AVAudioSession(); }

}  // namespace oskit::device
