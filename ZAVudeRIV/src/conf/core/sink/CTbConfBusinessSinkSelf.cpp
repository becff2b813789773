// The local user's own devices, rights, status and name, on their way to the roster kit and the
// conference kit.
#include "ZAVudeRIV/src/conf/core/ant/engine/CTBAntBusiness.h"
#include "ZAVudeRIV/src/conf/core/confcontrol/helpers/NSStringUTF32.h"
#include "ZAVudeRIV/src/conf/core/sink/CTbConfBusinessSink.h"
#include "ZAVudeRIV/src/conf/sdk/TBConfDelegate.h"
#include "ZAVudeRIV/src/conf/sdk/TBUserListDelegate.h"
#include "oskit/foundation/Logger.h"

namespace {

// Brings changes of the local user to the roster kit and then reads the roster's own entry back as
// an update for the conference kit, which is why the roster has to be called first. Switching the
// own audio or video on or off goes to the conference kit alone. The annotation engine is told of
// the own name and of one permission bit, selected by this mask.
constexpr uint32_t kSinkAnnotatePermission = 0x4;

}  // namespace

// Needs both kits, since one supplies the entry and the other receives it. A roster without an own
// entry produces no update.
void CTbConfBusinessSink::selfUpdate() {
  if (!conf_ || !userList_) return;
  if (const auto self = userList_->selfUserInfo()) conf_->OnUserUpdate(self);
}

void CTbConfBusinessSink::OnMyAudioEnabled() {
  if (conf_) conf_->OnMyAudioEnabled();
}

void CTbConfBusinessSink::OnMyAudioDisabled() {
  if (conf_) conf_->OnMyAudioDisabled();
}

void CTbConfBusinessSink::OnMyVideoEnabled(uint8_t aDevType, int32_t aChannel) {
  if (conf_) conf_->OnMyVideoEnabled_WithChanel(aDevType, aChannel);
}

void CTbConfBusinessSink::OnMyVideoDisabled(uint8_t aDevType, int32_t aChannel) {
  if (conf_) conf_->OnMyVideoDisabled_WithChanel(aDevType, aChannel);
}

void CTbConfBusinessSink::OnMyMicDeviceInsert() {
  // Must come before selfUpdate, which reads the roster; the other way round the conference kit
  // would be sent the entry from before the change. The same order holds in the device handlers
  // below.
  if (userList_) userList_->onMyMicDeviceInsert();
  selfUpdate();
}

void CTbConfBusinessSink::OnMyMicDeviceRemove() {
  if (userList_) userList_->onMyMicDeviceRemove();
  selfUpdate();
}

void CTbConfBusinessSink::OnMySpeakerDeviceInsert() {
  if (userList_) userList_->onMySpeakerDeviceInsert();
  selfUpdate();
}

void CTbConfBusinessSink::OnMySpeakerDeviceRemove() {
  if (userList_) userList_->onMySpeakerDeviceRemove();
  selfUpdate();
}

void CTbConfBusinessSink::OnMyVideoDeviceInsert(uint8_t aDevType, int32_t aChannel) {
  if (userList_) userList_->onMyVideoDeviceInsertDeviceType_Channel(aDevType, aChannel);
  selfUpdate();
}

void CTbConfBusinessSink::OnMyVideoDeviceRemove(uint8_t aDevType, int32_t aChannel) {
  if (userList_) userList_->onMyVideoDeviceRemoveDeviceType_Channel(aDevType, aChannel);
  selfUpdate();
}

// The engine reports the new weight alone; the roster's own entry still holds the old one.
void CTbConfBusinessSink::OnMyWeightChanged(uint8_t aWeight) {
  const auto self = userList_ ? userList_->selfUserInfo() : nullptr;
  // An equal weight causes neither a roster call nor an update. Without an own entry there is
  // nothing to compare, and the weight is passed on.
  if (self && self->weight == aWeight) return;
  if (userList_) userList_->onRecvMyWeightChanged(aWeight);
  selfUpdate();
}

void CTbConfBusinessSink::TbConfSink_OnMyStatusChanged(uint32_t aOld, uint32_t aNew) {
  OSKIT_LOG_INFO("%s oldstaus = %x, new status =  %x", __func__, aOld, aNew);
  if (aOld == aNew) return;
  if (userList_) {
    // The time of the raised hand is not part of the event, so it is read from the engine's own
    // record; 0 is sent when the engine or the record is missing.
    const CTBUserEx* own = conference_ ? conference_->GetMyUserInfo() : nullptr;
    userList_->onRecvMyStatusChangedWithOldStatus_WithNewStatus_WithHandUpTimeStamp(aOld, aNew,
                                                                                    own ? own->dwHandupTimestamp : 0);
  }
  // The conference kit hears of a status change twice: first the old and new values, then the
  // whole entry through selfUpdate.
  if (conf_) conf_->TbConfSink_OnMyStatusChangedWithOldStatus_NewStatus(aOld, aNew);
  selfUpdate();
}

void CTbConfBusinessSink::TbConfSink_OnMyPermissionChanged(uint32_t aOld, uint32_t aNew) {
  OSKIT_LOG_INFO("%s oldpermission = %x, new permission =  %x", __func__, aOld, aNew);
  if (aOld == aNew) return;
  // The mask picks one bit and the result is brought down to 1 or 0. A new permission of 0x6 keeps
  // 0x4 and gives 1, while 0x3 keeps nothing and gives 0.
  if (antBusiness_) antBusiness_->SetAntPermission((aNew & kSinkAnnotatePermission) ? 1 : 0);
  if (userList_) userList_->onRecvMyPermissionChanged(aNew);
  if (conf_) conf_->TbConfSink_OnMyPermissionChangedOldPermission_NewPermission(aOld, aNew);
  selfUpdate();
}

void CTbConfBusinessSink::OnMyVideoStatusChanged(uint8_t aDevType, int32_t aChannel, uint32_t aOld, uint32_t aNew) {
  OSKIT_LOG_INFO("%s\t byDevType = %d, nChannel = %d, old_status= %d, new_status = %d", __func__, aDevType, aChannel,
                 aOld, aNew);
  // An unchanged status skips the roster and the update, but the conference kit is still called
  // below, unlike in the status and permission handlers, which stop early.
  if (aOld != aNew) {
    if (userList_)
      userList_->onRecvMyVideoStatusChangedDeviceType_Channel_OldStatus_NewStatus(aDevType, aChannel, aOld, aNew);
    selfUpdate();
  }
  if (conf_) conf_->OnMyVideoStatusChanged_Chanel_OldStatus_NewStatus(aDevType, aChannel, aOld, aNew);
}

void CTbConfBusinessSink::TbConfSink_OnMyNickNameChanged(const char* aName) {
  // A name that cannot be converted becomes an empty string, and the roster is still called with
  // it.
  const std::string name = NSStringUTF32::TBstringWithUTF8String(aName).value_or(std::string());
  if (userList_) userList_->onRecvMyNickNameChanged_SortName(name, NSStringUTF32::TBstringWithGBKString(name));
  selfUpdate();
  // The annotation engine gets the name as the engine delivered it, not the converted one.
  if (antBusiness_) antBusiness_->SetMyName(aName);
}
