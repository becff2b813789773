#pragma once

#include <cstdint>

#include "platform/network/RtDefines.h"

class CRtMessageBlock;

// A message of the conference protocols. The count has no lock: a PDU is used by one thread. It
// is 0 when made and 1 when a decoder hands the PDU out; the last release destroys it.
class CPduBase {
 public:
  CPduBase() = default;
  virtual ~CPduBase() = default;
  CPduBase(const CPduBase&) = delete;
  CPduBase& operator=(const CPduBase&) = delete;

  uint32_t AddReference() { return ++m_count; }
  uint32_t ReleaseReference() {
    if (m_count == 0 || --m_count == 0) {
      OnReferenceDestroy();
      return 0;
    }
    return m_count;
  }
  uint32_t GetReference() const { return m_count; }

  virtual void OnReferenceDestroy() { delete this; }
  // Writes the PDU into the block: 0, or 10001.
  virtual RtResult Encode(CRtMessageBlock& block) = 0;
  // Reads the PDU from a received block: 0, or a failure code.
  virtual RtResult Decode(CRtMessageBlock& block) = 0;
  // Bytes of the fixed part: the size of the block a sender makes for Encode.
  virtual uint32_t GetLength() = 0;

 private:
  uint32_t m_count = 0;
};

// A PDU whose first field is its type, of the given width.
template <class TypeT>
class CPduBaseEx : public CPduBase {
 public:
  explicit CPduBaseEx(TypeT type) : m_type(type) {}
  TypeT GetType() const { return m_type; }

 protected:
  TypeT m_type;
};
