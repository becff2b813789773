#pragma once

#include <cstdint>

#include "platform/serverpdu/GwPingResuqest.h"

// Server PDU 11005: a gateway's ping with two more texts.
class CGwPingResuqestEx : public CGwPingResuqest {
 public:
  static constexpr uint16_t kType = 11005;
  CGwPingResuqestEx() : CGwPingResuqest(kType) {}

  CRtString m_text2;
  CRtString m_text3;

 protected:
  void Fields(CPduFields& fields) override {
    CGwPingResuqest::Fields(fields);
    fields.Text(m_text2).Text(m_text3);
  }
};
