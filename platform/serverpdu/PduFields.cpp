/*
 * Turns the field walk of a PDU into stream writes or reads. Each step returns the walker, so a
 * PDU chains its fields in one expression, and nothing stops the chain on an error: the stream
 * state and m_failed keep it until the caller asks Failed(). Writer and reader must stay mirror
 * images, and CPduFieldLength must count the same bytes.
 */
#include "platform/serverpdu/PduFields.h"

#include "platform/serverpdu/CreateMeetingInfo.h"

CPduFields& CPduFields::Meeting(CreateMeetingInfo& info) {
  // Member 6 travels after the u64.
  U32(info.field1).Text(info.field2).Text(info.field3).Text(info.field4).U32(info.field5);
  // Shared by writer, reader and length counter, so a change of order here moves all three
  // together.
  U32(info.field7).U32(info.field8).U8(info.field9).U64(info.field10).U32(info.field6);
  return AddressList(info.field11).Text(info.field12).Text(info.field13);
}

CPduFields& CPduFieldWriter::U8(uint8_t& value) {
  m_os << value;
  return *this;
}
CPduFields& CPduFieldWriter::U16(uint16_t& value) {
  m_os << value;
  return *this;
}
CPduFields& CPduFieldWriter::U32(uint32_t& value) {
  m_os << value;
  return *this;
}
CPduFields& CPduFieldWriter::U64(uint64_t& value) {
  m_os << value;
  return *this;
}
CPduFields& CPduFieldWriter::Text(CRtString& text) {
  m_os << text;
  return *this;
}
CPduFields& CPduFieldWriter::TrailingText(CRtString& text) {
  // Writes not even a length for an empty text, which is how the reader can tell it is absent.
  return text.empty() ? *this : Text(text);
}
CPduFields& CPduFieldWriter::Address(ServerAddr& addr) {
  WriteServerAddr(m_os, addr);
  return *this;
}
CPduFields& CPduFieldWriter::AddressList(ServerAddrList& list) {
  // The list writer can refuse a list while the stream is still good, so the refusal is kept in
  // m_failed.
  if (WriteServerAddrList(m_os, list) != RT_OK) m_failed = true;
  return *this;
}
CPduFields& CPduFieldWriter::U32List(std::vector<uint32_t>& values) {
  // The count travels as a u16; a longer list would be announced with a wrapped count, 65536 as 0.
  if (values.size() > 0xFFFF) {
    m_failed = true;
    return *this;
  }
  m_os << uint16_t(values.size());
  for (uint32_t value : values) m_os << value;
  return *this;
}

CPduFields& CPduFieldReader::U8(uint8_t& value) {
  m_is >> value;
  return *this;
}
CPduFields& CPduFieldReader::U16(uint16_t& value) {
  m_is >> value;
  return *this;
}
CPduFields& CPduFieldReader::U32(uint32_t& value) {
  m_is >> value;
  return *this;
}
CPduFields& CPduFieldReader::U64(uint64_t& value) {
  m_is >> value;
  return *this;
}
CPduFields& CPduFieldReader::Text(CRtString& text) {
  m_is >> text;
  return *this;
}
CPduFields& CPduFieldReader::TrailingText(CRtString& text) {
  // Running out of bytes here is no error: the text keeps its former value.
  if (Failed() || m_block.GetChainedLength() == 0) return *this;
  return Text(text);
}
CPduFields& CPduFieldReader::Address(ServerAddr& addr) {
  ReadServerAddr(m_is, addr);
  return *this;
}
CPduFields& CPduFieldReader::AddressList(ServerAddrList& list) {
  if (!Failed() && ReadServerAddrList(m_is, m_block, list) != RT_OK) m_failed = true;
  return *this;
}
CPduFields& CPduFieldReader::U32List(std::vector<uint32_t>& values) {
  uint16_t count = 0;
  m_is >> count;
  // A count of 3 needs 12 bytes, so 11 left is refused before reserve is called.
  if (Failed() || uint64_t(count) * 4 > m_block.GetChainedLength()) {
    m_failed = true;
    return *this;
  }
  values.clear();
  values.reserve(count);
  for (uint16_t i = 0; i < count; ++i) {
    uint32_t value = 0;
    m_is >> value;
    values.push_back(value);
  }
  return *this;
}

CPduFields& CPduFieldWriter::Bytes32(std::vector<char>& bytes) {
  m_os << uint32_t(bytes.size());
  // An empty vector may have a null data pointer, so only the length goes out.
  if (!bytes.empty()) m_os.Write(bytes.data(), uint32_t(bytes.size()));
  return *this;
}

CPduFields& CPduFieldReader::Bytes32(std::vector<char>& bytes) {
  uint32_t length = 0;
  m_is >> length;
  // Compares before assign, so a length near 4 GB in a short message allocates nothing.
  if (Failed() || length > m_block.GetChainedLength()) {
    m_failed = true;
    return *this;
  }
  bytes.assign(length, '\0');
  if (length) m_is.Read(bytes.data(), length);
  return *this;
}
