#pragma once
// The six buttons of the conference toolbar: their pictures for the local user's status,
// permissions and role, and the microphone and raise-hand taps. The app lays the buttons out.
#include <cstdint>
#include <memory>
#include <vector>

#include "oskit/foundation/RunLoop.h"
#include "oskit/ui/UIButton.h"

class ConferenceContext;
struct CTBUserEx;

class ConfMenuItemsModule : public std::enable_shared_from_this<ConfMenuItemsModule> {
 public:
  // Button tags, which the click handler switches on.
  enum Tag : long { kMic = 0, kVideo = 1, kHandup = 2, kNewWb = 3, kSharePhoto = 4, kThumbnail = 5 };
  // A raised hand is lowered by itself after this long.
  static constexpr int64_t kHandDownDelayMillis = 120'000;

  // The context is not kept alive by the module and must outlive it.
  static std::shared_ptr<ConfMenuItemsModule> initWithConfModule(ConferenceContext* confModule);
  explicit ConfMenuItemsModule(ConferenceContext* confModule) : confModule_(confModule) {}
  ~ConfMenuItemsModule();

  std::vector<std::shared_ptr<oskit::ui::UIButton>> createMenuItems();
  void destroyMenuItems();

  // Each brings its button in step with the engine; nothing happens before the buttons exist.
  void menuAudio();
  void menuVideo();
  void menuHandup();
  void menuNewWB();
  void menuSharePhoto();
  void menuThumbnail();

  void p_menuItemClick(oskit::ui::UIControl& sender);
  void p_delayHandDwon();

  const std::shared_ptr<oskit::ui::UIButton>& mic() const { return mic_; }
  const std::shared_ptr<oskit::ui::UIButton>& video() const { return video_; }
  const std::shared_ptr<oskit::ui::UIButton>& handup() const { return handup_; }
  const std::shared_ptr<oskit::ui::UIButton>& newWb() const { return newWb_; }
  const std::shared_ptr<oskit::ui::UIButton>& sharePhoto() const { return sharePhoto_; }
  const std::shared_ptr<oskit::ui::UIButton>& thumbnail() const { return thumbnail_; }

 private:
  struct Pictures {
    const char* normal;
    const char* highlighted;
    const char* disabled;
    const char* selected;
  };
  std::shared_ptr<oskit::ui::UIButton> makeButton(Tag tag, const Pictures& pictures, bool enabled, bool clickable);
  static void setStatePicture(oskit::ui::UIButton& button, const char* name);
  CTBUserEx* ownUser() const;
  void scheduleHandDown();
  void cancelHandDown();

  std::shared_ptr<oskit::ui::UIButton> mic_;
  std::shared_ptr<oskit::ui::UIButton> video_;
  std::shared_ptr<oskit::ui::UIButton> handup_;
  std::shared_ptr<oskit::ui::UIButton> newWb_;
  std::shared_ptr<oskit::ui::UIButton> sharePhoto_;
  std::shared_ptr<oskit::ui::UIButton> thumbnail_;
  ConferenceContext* confModule_;
  oskit::RunLoop::TimerId handDownTimer_ = 0;
};
