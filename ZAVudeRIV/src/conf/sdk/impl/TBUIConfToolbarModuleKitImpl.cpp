/*
 * Refreshes toolbar buttons in answer to conference events. Each handler decides which buttons an
 * event can affect and calls the matching menu methods of the items module, which also creates and
 * destroys the buttons. The status and permission handlers compare old and new bit masks and leave
 * unaffected buttons alone, while the other events refresh a fixed set.
 */
#include "ZAVudeRIV/src/conf/sdk/impl/TBUIConfToolbarModuleKitImpl.h"

#include "ZAVudeRIV/src/conf/core/confcontrol/TBUserInfo.h"

namespace {

// Own status bits whose change each button shows.
constexpr uint64_t kToolbarAudioStatusBits =
    TBUserInfo::kStatusHasAudio | TBUserInfo::kStatusAudioReq | TBUserInfo::kStatusAudioEnabled;

}  // namespace

std::shared_ptr<TBUIConfToolbarModuleKitImpl> TBUIConfToolbarModuleKitImpl::initWithConfModule(
    ConferenceContext* confModule) {
  return std::make_shared<TBUIConfToolbarModuleKitImpl>(confModule);
}

TBUIConfToolbarModuleKitImpl::TBUIConfToolbarModuleKitImpl(ConferenceContext* confModule)
    : confMenuContext_(ConfMenuItemsModule::initWithConfModule(confModule)) {}

// The argument is ignored; the items module alone decides which buttons there are.
std::vector<std::shared_ptr<oskit::ui::UIButton>> TBUIConfToolbarModuleKitImpl::createItems(int64_t) {
  return confMenuContext_->createMenuItems();
}

bool TBUIConfToolbarModuleKitImpl::destroyItems() {
  confMenuContext_->destroyMenuItems();
  return true;
}

bool TBUIConfToolbarModuleKitImpl::TbConfSink_OnMyStatusChangedWithOldStatus_NewStatus(uint32_t oldStatus,
                                                                                      uint32_t newStatus) {
  // XOR keeps just the bits that differ: 0101 to 0110 gives 0011, so the bit set on both sides
  // triggers nothing. The tests are independent, so one change can refresh several buttons.
  const uint32_t changed = oldStatus ^ newStatus;
  if (changed & kToolbarAudioStatusBits) confMenuContext_->menuAudio();
  if (changed & TBUserInfo::kStatusVideoBits) confMenuContext_->menuVideo();
  if (changed & TBUserInfo::kStatusHandup) confMenuContext_->menuHandup();
  return true;
}

bool TBUIConfToolbarModuleKitImpl::TbConfSink_OnMyPermissionChangedOldPermission_NewPermission(uint32_t oldPermission,
                                                                                              uint32_t newPermission) {
  const uint32_t changed = oldPermission ^ newPermission;
  if (changed & TBUserInfo::kPermissionAudio) confMenuContext_->menuAudio();
  if (changed & TBUserInfo::kPermissionVideo) confMenuContext_->menuVideo();
  return true;
}

bool TBUIConfToolbarModuleKitImpl::TbConfSink_OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(uint8_t, int32_t,
                                                                                               uint32_t, uint32_t) {
  // Neither the channel nor the statuses are looked at, so a change on any channel refreshes the
  // button.
  confMenuContext_->menuVideo();
  return false;
}

bool TBUIConfToolbarModuleKitImpl::TbConfSink_OnRecvModifyHostWithOldUid_NewUid(TBUserID, TBUserID) {
  confMenuContext_->menuHandup();
  return false;
}

bool TBUIConfToolbarModuleKitImpl::TbConfSink_OnRecvModifyPresenterWithOldUid_NewUid_PrimaryChannelID(TBUserID,
                                                                                                     TBUserID,
                                                                                                     int32_t) {
  // The ids are not compared with the local user's, so these five buttons are refreshed whoever
  // gained or lost the role.
  confMenuContext_->menuNewWB();
  confMenuContext_->menuSharePhoto();
  confMenuContext_->menuVideo();
  confMenuContext_->menuHandup();
  confMenuContext_->menuAudio();
  return false;
}

void TBUIConfToolbarModuleKitImpl::TBUIAntModuleKitDelegate_DocChanges() { confMenuContext_->menuThumbnail(); }
