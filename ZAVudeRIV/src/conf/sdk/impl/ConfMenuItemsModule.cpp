/*
 * Builds the toolbar's buttons and redraws them from the local user's roster record whenever one
 * of the menu methods is called. Nothing about the user is stored here: pictures, enabled states
 * and the outcome of a tap are worked out afresh from the conference context. Taps arrive at one
 * handler, which turns them into requests to the context and leaves the pictures to a later menu
 * call. Raising a hand also starts a one-shot timer on the main run loop, and the module holds at
 * most one such timer. The module must already be held by a shared_ptr when createMenuItems runs,
 * because it hands itself out as the click target.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/ConfMenuItemsModule.h"

#include "ZAVudeRIV/src/conf/core/ant/view/ZAVudeRIVBundleImage.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/ConferenceContext.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"
#include "ZAVudeRIV/src/conf/engine/CTBUserEx.h"
#include "oskit/foundation/Logger.h"

using oskit::ui::UIButton;
using oskit::ui::UIControlStateDisabled;
using oskit::ui::UIControlStateHighlighted;
using oskit::ui::UIControlStateNormal;
using oskit::ui::UIControlStateSelected;

namespace {

// The dev_type of the channel whose status drives the camera picture; menuVideo passes over
// channels of another type.
constexpr uint8_t kMenuUsbCamera = 0;

// The pictures of the microphone and the camera by the own state, as "<base><suffix>".
const char* menuStateSuffix(bool permitted, bool requested, bool enabled) {
  // With permission, a pending request wins over the enabled state: requested and enabled together
  // still give "_hands_up". Enabled alone gives the bare base name, and neither gives "_close".
  if (permitted) return requested ? "_hands_up" : enabled ? "" : "_close";
  // Without permission the enabled flag is not looked at, so the picture tells just whether a
  // request is pending.
  return requested ? "_forbid" : "_close_and_forbid";
}

}  // namespace

std::shared_ptr<ConfMenuItemsModule> ConfMenuItemsModule::initWithConfModule(ConferenceContext* confModule) {
  return std::make_shared<ConfMenuItemsModule>(confModule);
}

ConfMenuItemsModule::~ConfMenuItemsModule() { cancelHandDown(); }

// The enabled and clickable flags are independent: the camera button is enabled yet gets no click
// target.
std::shared_ptr<UIButton> ConfMenuItemsModule::makeButton(Tag tag, const Pictures& pictures, bool enabled,
                                                          bool clickable) {
  auto button = std::make_shared<UIButton>(oskit::ui::CGRect{{0, 0}, {40, 40}});
  button->setTag(tag);
  const std::pair<const char*, unsigned> states[] = {{pictures.normal, UIControlStateNormal},
                                                     {pictures.highlighted, UIControlStateHighlighted},
                                                     {pictures.disabled, UIControlStateDisabled},
                                                     {pictures.selected, UIControlStateSelected}};
  // A null name skips its state, so the button gets no picture of its own for it.
  for (const auto& [name, state] : states)
    if (name) button->setImage_forState(ZAVudeRIVBundleMenuIcon(name), state);
  button->setEnabled(enabled);
  if (clickable)
    button->addTarget_action_forControlEvents(shared_from_this(), &ConfMenuItemsModule::p_menuItemClick,
                                              oskit::ui::UIControlEventTouchUpInside);
  return button;
}

// The returned order follows the tags. The pictures set here are starting values until the menu
// methods run; new whiteboard and share photo start disabled and are enabled once their menu
// method finds the local user presenting.
std::vector<std::shared_ptr<UIButton>> ConfMenuItemsModule::createMenuItems() {
  mic_ = makeButton(kMic, {"ic_menu_audio_close_and_forbid", nullptr, nullptr, nullptr}, true, true);
  video_ = makeButton(kVideo, {"ic_menu_video_close_and_forbid", nullptr, nullptr, nullptr}, true, false);
  handup_ = makeButton(kHandup,
                       {"ic_menu_hands_up", "ic_menu_hands_up_press", "ic_menu_hands_up_unavailable",
                        "ic_menu_hands_up_waiting"},
                       true, true);
  newWb_ = makeButton(kNewWb, {"ic_menu_new", "ic_menu_new_press", "ic_menu_new_unavailable", nullptr}, false, true);
  sharePhoto_ = makeButton(kSharePhoto,
                           {"ic_menu_camera", "ic_menu_camera_press", "ic_menu_camera_unavailable", nullptr}, false,
                           true);
  thumbnail_ = makeButton(kThumbnail,
                          {"ic_menu_doc_list", "ic_menu_doc_list_press", "ic_menu_doc_list_unavailable", nullptr},
                          true, true);
  return {mic_, video_, handup_, newWb_, sharePhoto_, thumbnail_};
}

void ConfMenuItemsModule::destroyMenuItems() {
  for (auto* button : {&mic_, &video_, &handup_, &newWb_, &sharePhoto_, &thumbnail_}) {
    // A slot is empty before createMenuItems and after an earlier call.
    if (!*button) continue;
    (*button)->removeFromSuperview();
    // Emptying the member makes later menu calls return at once, even if the app still holds the
    // button.
    button->reset();
  }
  cancelHandDown();
}

// May be null, with no context or no own record. Callers then work with status 0 and no
// permission.
CTBUserEx* ConfMenuItemsModule::ownUser() const { return confModule_ ? confModule_->selfUserInfo() : nullptr; }

// The same picture goes to the highlighted state, so a press does not bring up an image of an
// older status.
void ConfMenuItemsModule::setStatePicture(UIButton& button, const char* name) {
  button.setImage_forState(ZAVudeRIVBundleMenuIcon(name), UIControlStateNormal);
  button.setImage_forState(ZAVudeRIVBundleMenuIcon(name), UIControlStateHighlighted);
}

// Without an own record this gives "ic_menu_audio_close_and_forbid", the picture the button was
// created with. With permission and just the enabled bit set it gives "ic_menu_audio".
void ConfMenuItemsModule::menuAudio() {
  if (!mic_) return;
  const CTBUserEx* me = ownUser();
  const uint32_t status = me ? me->status : 0;
  const bool permitted = me && (me->permission & TBUserInfo::kPermissionAudio);
  const std::string name =
      std::string("ic_menu_audio") +
      menuStateSuffix(permitted, status & TBUserInfo::kStatusAudioReq, status & TBUserInfo::kStatusAudioEnabled);
  setStatePicture(*mic_, name.c_str());
}

// Unlike the microphone, the camera's request and enabled bits sit on a video channel, while the
// permission still comes from the user record.
void ConfMenuItemsModule::menuVideo() {
  if (!video_) return;
  const CTBUserEx* me = ownUser();
  uint32_t channelStatus = 0;
  if (me) {
    for (const auto& channel : me->vecVideo) {
      // The first matching channel decides. If there is none, channelStatus stays 0 and a
      // permitted user gets "ic_menu_video_close".
      if (channel.dev_type != kMenuUsbCamera) continue;
      channelStatus = channel.status;
      break;
    }
  }
  const bool permitted = me && (me->permission & TBUserInfo::kPermissionVideo);
  const std::string name =
      std::string("ic_menu_video") +
      menuStateSuffix(permitted, channelStatus & RosterVideoInfo::kStatusVideoRequested,
                      channelStatus & RosterVideoInfo::kStatusVideoEnabled);
  setStatePicture(*video_, name.c_str());
}

void ConfMenuItemsModule::menuHandup() {
  if (!handup_ || !confModule_) return;
  // Role and raised bit are applied separately: a presenter or host gets a disabled button, while
  // the normal picture below still follows the bit.
  handup_->setEnabled(!confModule_->isSelfPresenter() && !confModule_->isSelfHost());
  const CTBUserEx* me = ownUser();
  const bool raised = me && (me->status & TBUserInfo::kStatusHandup);
  handup_->setImage_forState(ZAVudeRIVBundleMenuIcon(raised ? "ic_menu_hands_up_waiting" : "ic_menu_hands_up"),
                             UIControlStateNormal);
}

void ConfMenuItemsModule::menuNewWB() {
  if (newWb_ && confModule_) newWb_->setEnabled(confModule_->isSelfPresenter());
}

void ConfMenuItemsModule::menuSharePhoto() {
  if (sharePhoto_ && confModule_) sharePhoto_->setEnabled(confModule_->isSelfPresenter());
}

// Depends on the number of documents, not on the role, so someone who is not presenting can use it
// too.
void ConfMenuItemsModule::menuThumbnail() {
  if (thumbnail_ && confModule_) thumbnail_->setEnabled(confModule_->docCount() != 0);
}

void ConfMenuItemsModule::p_menuItemClick(oskit::ui::UIControl& sender) {
  if (!confModule_) return;
  const CTBUserEx* me = ownUser();
  const uint32_t status = me ? me->status : 0;
  // The cast holds because makeButton registers this handler on UIButton objects.
  switch (static_cast<UIButton&>(sender).tag()) {
    case kMic:
      // A pending request counts like an open microphone, so a second tap goes to stopAudio
      // instead of asking again.
      if (status & (TBUserInfo::kStatusAudioReq | TBUserInfo::kStatusAudioEnabled))
        confModule_->stopAudio();
      else
        confModule_->reqAudio();
      break;
    case kHandup:
      if (status & TBUserInfo::kStatusHandup) {
        confModule_->handDown();
      } else if (confModule_->isSelfPresenter() || confModule_->isSelfHost()) {
        // The roster's roles decide, whatever state the button shows.
        OSKIT_LOG_ERROR("%s, host and presenter do not raise a hand", __func__);
      } else {
        confModule_->handUp();
        // Each raise starts the full delay anew.
        scheduleHandDown();
      }
      break;
    default:
      break;
  }
}

void ConfMenuItemsModule::p_delayHandDwon() {
  // The timer has fired, so its id is cleared first; otherwise a later cancelHandDown would cancel
  // a spent id.
  handDownTimer_ = 0;
  if (confModule_) confModule_->handDown();
}

void ConfMenuItemsModule::scheduleHandDown() {
  // Dropping the earlier timer keeps one at most: a hand raised at 0 s and again at 60 s is
  // lowered at 180 s, not at 120 s.
  cancelHandDown();
  // A weak reference, so a pending timer does not keep the module alive for the length of the
  // delay.
  std::weak_ptr<ConfMenuItemsModule> weak = weak_from_this();
  handDownTimer_ = oskit::RunLoop::main().schedule(kHandDownDelayMillis, [weak] {
    if (auto module = weak.lock()) module->p_delayHandDwon();
  });
}

// Id 0 stands for no timer, which makes repeated calls do nothing.
void ConfMenuItemsModule::cancelHandDown() {
  if (handDownTimer_ != 0) oskit::RunLoop::main().cancel(handDownTimer_);
  handDownTimer_ = 0;
}
