/*
 * Builds client messages in an owned buffer or decodes them as views into the caller's bytes.
 * GetBuffer and GetLength hide the difference: they use m_buffer when there is one, else the range
 * kept by DecodeClientPdu. The first byte selects the class in both directions.
 */
#include "platform/sdemp/CSdempClientPdu.h"

#include <cstring>
#include <memory>

#include "platform/network/RtLog.h"
#include "platform/stnlib/StnByteStream.h"
#include "platform/stnlib/StnSimpleBuffer.h"

CSdempClientPdu::~CSdempClientPdu() { delete m_buffer; }

const unsigned char* CSdempClientPdu::GetBuffer() const { return m_buffer ? m_buffer->GetData() : m_data; }

uint32_t CSdempClientPdu::GetLength() const { return m_buffer ? m_buffer->GetLength() : m_length; }

CSdempClientPduMessageData::CSdempClientPduMessageData(const char* aPath, const unsigned char* aMessage,
                                                       uint32_t aMessageLen) {
  // The closing zero is counted: "ab" gives 3, and 254 characters are the most that fit. A null
  // path gives 0, without even a zero.
  const size_t pathLen = aPath ? std::strlen(aPath) + 1 : 0;
  if (pathLen > 0xFF || aMessageLen > 0xFFFF) {
    RT_LOG_ERROR("[Sdemp]" << "CSdempClientPduMessageData, path or message too long, message_len=" << aMessageLen);
    return;
  }
  m_buffer = new CStnSimpleBuffer;
  // Keeps one byte free for the kind; the stream starts behind it at offset 1, and the byte is
  // filled in last.
  m_buffer->Append(nullptr, 1);
  CStnByteStream os(*m_buffer, 1);
  StnData8 path{static_cast<uint8_t>(pathLen), aPath};
  StnData16 message{static_cast<uint16_t>(aMessageLen), aMessage};
  os.WriteData8(&path).WriteData16(&message);
  m_buffer->GetData()[0] = GetType();
}

CSdempClientPdu* CSdempClientPdu::DecodeClientPdu(const unsigned char* aData, uint32_t aLen) {
  if (!aData || aLen == 0) return nullptr;
  // Owns the PDU until the end, so an early return or an exception frees it.
  std::unique_ptr<CSdempClientPdu> pdu;
  // Covers the fields only. The check above keeps aLen - 1 from wrapping for an empty input.
  CStnByteStream is(static_cast<const void*>(aData + 1), aLen - 1);
  try {
    switch (aData[0]) {
      case 'f': {
        auto chat = std::make_unique<CSdempClientPduChatData>();
        chat->chat_len = is.ReadData16(&chat->chat, false);
        pdu = std::move(chat);
        break;
      }
      case 'g': {
        auto message = std::make_unique<CSdempClientPduMessageData>();
        message->path_len = is.ReadData8(&message->path, false);
        message->message_len = is.ReadData16(&message->message, false);
        pdu = std::move(message);
        break;
      }
      case 'i': {
        auto result = std::make_unique<CSdempClientPduDBQueryResult>();
        is.ReadLong(result->query_id);
        result->result_len = is.ReadData8(&result->result, false);
        // The text is used as a zero-terminated text: one without its zero is refused.
        if (result->result_len && result->result[result->result_len - 1] != 0) return nullptr;
        pdu = std::move(result);
        break;
      }
      case 'j': {
        auto remain = std::make_unique<CSdempClientPduMeetingTimeRemain>();
        is.ReadLong(remain->remain);
        pdu = std::move(remain);
        break;
      }
      default: RtLogAssertFailed(__FILE__, __LINE__, "FALSE"); return nullptr;
    }
  } catch (int) {
    RT_LOG_ERROR("[Sdemp]" << "CSdempClientPdu::DecodeClientPdu, a field runs past the end, kind="
                           << static_cast<int>(aData[0]) << ", len=" << aLen);
    return nullptr;
  }
  // Bytes left over after the last field are reported, but the PDU is still returned.
  if (is.GetPosition() != aLen - 1) RtLogAssertFailed(__FILE__, __LINE__, "is.tell() == len");
  // Set only once the fields are read. The bytes stay the caller's, while the returned object is
  // the caller's to free.
  pdu->m_data = aData;
  pdu->m_length = aLen;
  return pdu.release();
}
