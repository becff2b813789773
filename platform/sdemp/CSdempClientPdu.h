#pragma once
// Messages for other participants carried as client data: a kind byte, then fields read in place
// from the bytes they were decoded from (which must outlive the PDU).

#include <cstdint>

class CStnSimpleBuffer;

class CSdempClientPdu {
 public:
  virtual ~CSdempClientPdu();
  virtual uint8_t GetType() const { return 0; }

  const unsigned char* GetBuffer() const;
  uint32_t GetLength() const;

  // A new PDU for the bytes, or null for none, an unknown kind or a field that runs past the
  // end; never reads beyond aLen and never throws.
  static CSdempClientPdu* DecodeClientPdu(const unsigned char* aData, uint32_t aLen);

 protected:
  CSdempClientPdu() = default;
  CStnSimpleBuffer* m_buffer = nullptr;
  const unsigned char* m_data = nullptr;
  uint32_t m_length = 0;
};

class CSdempClientPduChatData : public CSdempClientPdu {
 public:
  uint8_t GetType() const override { return 'f'; }
  uint16_t chat_len = 0;
  const unsigned char* chat = nullptr;
};

class CSdempClientPduMessageData : public CSdempClientPdu {
 public:
  CSdempClientPduMessageData() = default;
  // Builds the PDU in its own buffer; a path whose text with its zero does not fit 255 bytes or a
  // message above 65535 bytes leaves the PDU empty (length 0).
  CSdempClientPduMessageData(const char* aPath, const unsigned char* aMessage, uint32_t aMessageLen);
  uint8_t GetType() const override { return 'g'; }
  uint8_t path_len = 0;
  const unsigned char* path = nullptr;
  uint16_t message_len = 0;
  const unsigned char* message = nullptr;
};

class CSdempClientPduDBQueryResult : public CSdempClientPdu {
 public:
  uint8_t GetType() const override { return 'i'; }
  uint32_t query_id = 0;
  uint8_t result_len = 0;
  // Zero-terminated within its count when present.
  const unsigned char* result = nullptr;
};

class CSdempClientPduMeetingTimeRemain : public CSdempClientPdu {
 public:
  uint8_t GetType() const override { return 'j'; }
  uint32_t remain = 0;
};
