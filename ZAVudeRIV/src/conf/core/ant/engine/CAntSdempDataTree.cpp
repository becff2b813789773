/*
 * Passes data tree calls on to the sdemp functions for one meeting's handle and returns their
 * results, with the local user stamped on each update.
 */
#include "ZAVudeRIV/src/conf/core/ant/engine/CAntSdempDataTree.h"

#include "platform/sdemp/SdempUid.h"

int32_t CAntSdempDataTree::Register(const char* aPath, sdemp_callback aCallback, void* aUserData) {
  return sdemp_conf_register(m_nConfHandle, aPath, aCallback, aUserData);
}

int32_t CAntSdempDataTree::CheckPath(const char* aPath) { return sdemp_conf_check_path(m_nConfHandle, aPath); }

int32_t CAntSdempDataTree::Modify(const sdemp_update_record& aUpdate) {
  char writer[3] = {};
  EncodeUid(m_wMyUid, writer, sizeof writer);
  // The caller's record is const, so a copy is stamped. Its uid points at a local buffer, valid
  // only during this call.
  sdemp_update_record stamped = aUpdate;
  stamped.uid.len = 2;
  stamped.uid.data = writer;
  return sdemp_conf_modify(m_nConfHandle, 1, &stamped);
}

int32_t CAntSdempDataTree::Subscribe(const char* aPath, bool aOn) {
  // The flag is inverted: 0 subscribes, 1 unsubscribes.
  return sdemp_conf_data_subscribe(m_nConfHandle, aPath, aOn ? 0 : 1);
}

int32_t CAntSdempDataTree::SendToPeer(const char* aPath, uint32_t aFlags, const sdemp_buffer& aBuffer) {
  return sdemp_send_to_peer(m_nConfHandle, aPath, aFlags, &aBuffer);
}

uint32_t CAntSdempDataTree::ConferenceClock() {
  uint32_t clock = 0;
  // Returns 0 when the clock cannot be read.
  return sdemp_get_option(m_nConfHandle, kClockOption, &clock, nullptr) == 0 ? clock : 0;
}
