#pragma once
// The audio session: its category, whether it is active, and the microphone permission, which
// a test grants, refuses or leaves undecided. Records every category change.
#include <functional>
#include <string>
#include <vector>

namespace oskit::device {

class AVAudioSession {
 public:
  static constexpr const char* AVAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
  static constexpr const char* AVAudioSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

  enum class RecordPermission { undetermined, denied, granted };

  static AVAudioSession& sharedInstance();

  void setCategory(const std::string& category);
  const std::string& category() const { return category_; }
  void setActive(bool active) { active_ = active; }
  bool isActive() const { return active_; }
  const std::vector<std::string>& categoryChanges() const { return categoryChanges_; }

  // Answers at once when the user has decided; an undecided question stays open (the
  // completion is kept until answerRecordPermission).
  void requestRecordPermission(std::function<void(bool granted)> completion);
  RecordPermission recordPermission() const { return permission_; }

  // Test side: the user's decision, and the answer to an open question.
  void setRecordPermission(RecordPermission permission) { permission_ = permission; }
  void answerRecordPermission(bool granted);
  void reset();

 private:
  std::string category_;
  bool active_ = false;
  std::vector<std::string> categoryChanges_;
  RecordPermission permission_ = RecordPermission::granted;
  std::vector<std::function<void(bool)>> openQuestions_;
};

}  // namespace oskit::device
