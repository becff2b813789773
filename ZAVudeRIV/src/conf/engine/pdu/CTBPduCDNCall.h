#pragma once

#include <cstdint>
#include <string>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBPduBase.h"

// A CDN publishing call ("/MeetingMgr/CDN"): host, application and stream, each at most 255 bytes.
class CTBPduCDNCall : public CTBPduBase {
 public:
  static constexpr uint8_t kVersion = 1;
  static constexpr uint16_t kType = 23001;

  // A null text stays absent (written as an empty one).
  CTBPduCDNCall(const char* aHost = nullptr, const char* aApplication = nullptr, const char* aStream = nullptr);

  int SerializeToArchive(CTBArchive& aArchive) override;
  int SerializeFromArchive(CTBArchive& aArchive) override;

  const std::string& GetHost() const { return m_host; }
  const std::string& GetApplication() const { return m_application; }
  const std::string& GetStream() const { return m_stream; }

 private:
  std::string m_host;
  std::string m_application;
  std::string m_stream;
};
