/*
 * Carries a client's join request, with the session, user and key followed by three small numbers.
 */
#pragma once

#include <cstdint>

#include "platform/smpn/SmpnPduBase.h"

// Session PDU 1: a client asks the session server to join the session.
class CSmpnClientConnect : public CSmpnPduBase {
 public:
  static constexpr unsigned char kType = 1;
  CSmpnClientConnect() : CSmpnPduBase(kType) {}
  CSmpnClientConnect(const CRtString& aSessionId, uint64_t aUserId, uint64_t aClientValue, const CRtString& aKey,
                     uint16_t aValue1, uint16_t aValue2, uint8_t aValue3)
      : CSmpnPduBase(kType), m_session_id(aSessionId), m_user_id(aUserId), m_client_value(aClientValue), m_key(aKey),
        m_value1(aValue1), m_value2(aValue2), m_value3(aValue3) {}

  CRtString m_session_id;
  uint64_t m_user_id = 0;
  uint64_t m_client_value = 0;
  CRtString m_key;
  uint16_t m_value1 = 0;
  uint16_t m_value2 = 0;
  uint8_t m_value3 = 0;

 protected:
  // The order and widths given here are the wire layout, so moving, widening or inserting a member
  // changes what the other end reads; note that m_client_value travels before m_key.
  void Fields(CPduFields& fields) override { fields.Text(m_session_id).U64(m_user_id).U64(m_client_value).Text(m_key).U16(m_value1).U16(m_value2).U8(m_value3); }
};
