#pragma once

#include <cstdint>
#include <vector>

#include "platform/serverpdu/ServerAddr.h"

struct CreateMeetingInfo;

// One walk over a PDU's fields in wire order, done by a writer, a reader or a length counter, so
// that each PDU lists its layout once.
class CPduFields {
 public:
  virtual ~CPduFields() = default;
  virtual CPduFields& U8(uint8_t& value) = 0;
  virtual CPduFields& U16(uint16_t& value) = 0;
  virtual CPduFields& U32(uint32_t& value) = 0;
  virtual CPduFields& U64(uint64_t& value) = 0;
  virtual CPduFields& Text(CRtString& text) = 0;
  // A text after the fields a peer reads, which it may leave off: written only when not empty,
  // read only when bytes are left. A reader of the fields before it never sees it.
  virtual CPduFields& TrailingText(CRtString& text) = 0;
  virtual CPduFields& Address(ServerAddr& addr) = 0;
  virtual CPduFields& AddressList(ServerAddrList& list) = 0;
  // A u16 count, then that many u32 values.
  virtual CPduFields& U32List(std::vector<uint32_t>& values) = 0;
  // A u32 length, then that many bytes.
  virtual CPduFields& Bytes32(std::vector<char>& bytes) = 0;
  CPduFields& Meeting(CreateMeetingInfo& info);
  // A value pair: two u32.
  CPduFields& Pair(uint32_t& first, uint32_t& second) { return U32(first).U32(second); }
};

class CPduFieldWriter : public CPduFields {
 public:
  explicit CPduFieldWriter(CRtByteStreamMb& os) : m_os(os) {}
  CPduFields& U8(uint8_t& value) override;
  CPduFields& U16(uint16_t& value) override;
  CPduFields& U32(uint32_t& value) override;
  CPduFields& U64(uint64_t& value) override;
  CPduFields& Text(CRtString& text) override;
  CPduFields& TrailingText(CRtString& text) override;
  CPduFields& Address(ServerAddr& addr) override;
  CPduFields& AddressList(ServerAddrList& list) override;
  CPduFields& U32List(std::vector<uint32_t>& values) override;
  CPduFields& Bytes32(std::vector<char>& bytes) override;
  bool Failed() const { return m_failed || !m_os.IsGood(); }

 private:
  CRtByteStreamMb& m_os;
  bool m_failed = false;
};

// Reads fields from a received block; counts are checked against the bytes left before
// anything is made for them.
class CPduFieldReader : public CPduFields {
 public:
  CPduFieldReader(CRtByteStreamMb& is, CRtMessageBlock& block) : m_is(is), m_block(block) {}
  CPduFields& U8(uint8_t& value) override;
  CPduFields& U16(uint16_t& value) override;
  CPduFields& U32(uint32_t& value) override;
  CPduFields& U64(uint64_t& value) override;
  CPduFields& Text(CRtString& text) override;
  CPduFields& TrailingText(CRtString& text) override;
  CPduFields& Address(ServerAddr& addr) override;
  CPduFields& AddressList(ServerAddrList& list) override;
  CPduFields& U32List(std::vector<uint32_t>& values) override;
  CPduFields& Bytes32(std::vector<char>& bytes) override;
  bool Failed() const { return m_failed || !m_is.IsGood(); }

 private:
  CRtByteStreamMb& m_is;
  CRtMessageBlock& m_block;
  bool m_failed = false;
};

class CPduFieldLength : public CPduFields {
 public:
  CPduFields& U8(uint8_t&) override { return Add(1); }
  CPduFields& U16(uint16_t&) override { return Add(2); }
  CPduFields& U32(uint32_t&) override { return Add(4); }
  CPduFields& U64(uint64_t&) override { return Add(8); }
  CPduFields& Text(CRtString& text) override { return Add(2 + uint32_t(text.size())); }
  CPduFields& TrailingText(CRtString& text) override { return text.empty() ? *this : Text(text); }
  CPduFields& Address(ServerAddr& addr) override { return Add(ServerAddrLength(addr)); }
  CPduFields& AddressList(ServerAddrList& list) override { return Add(ServerAddrListLength(list)); }
  CPduFields& U32List(std::vector<uint32_t>& values) override { return Add(2 + 4 * uint32_t(values.size())); }
  CPduFields& Bytes32(std::vector<char>& bytes) override { return Add(4 + uint32_t(bytes.size())); }
  uint32_t Length() const { return m_length; }

 private:
  CPduFields& Add(uint32_t n) {
    m_length += n;
    return *this;
  }
  uint32_t m_length = 0;
};
