#pragma once

#include <cstdint>

// The abstract byte archive every conference PDU is written to and read from. The byte
// operations are virtual; the stream operators are not and ignore the results of Read and
// Write, so a value read past the end keeps what the target held before.
class CTBArchive {
 public:
  virtual ~CTBArchive() = default;

  virtual int AdjustByteOrder(void* aValue, uint32_t aSize) = 0;
  virtual uint32_t Write(const void* aData, uint32_t aLength) = 0;
  virtual uint32_t Read(void* aDestination, uint32_t aLength) = 0;
  virtual int64_t Seek(int aMode, int64_t aOffset) = 0;
  virtual int64_t GetPosition() const = 0;
  virtual uint32_t GetLength() const = 0;

  CTBArchive& operator<<(uint8_t aValue) { Write(&aValue, 1); return *this; }
  CTBArchive& operator<<(int8_t aValue) { Write(&aValue, 1); return *this; }
  CTBArchive& operator<<(uint16_t aValue) { return WriteValue(aValue); }
  CTBArchive& operator<<(int16_t aValue) { return WriteValue(aValue); }
  CTBArchive& operator<<(uint32_t aValue) { return WriteValue(aValue); }
  CTBArchive& operator<<(int32_t aValue) { return WriteValue(aValue); }
  CTBArchive& operator<<(uint64_t aValue) { return WriteValue(aValue); }
  CTBArchive& operator<<(int64_t aValue) { return WriteValue(aValue); }

  CTBArchive& operator>>(uint8_t& aValue) { Read(&aValue, 1); return *this; }
  CTBArchive& operator>>(int8_t& aValue) { Read(&aValue, 1); return *this; }
  CTBArchive& operator>>(uint16_t& aValue) { return ReadValue(aValue); }
  CTBArchive& operator>>(int16_t& aValue) { return ReadValue(aValue); }
  CTBArchive& operator>>(uint32_t& aValue) { return ReadValue(aValue); }
  CTBArchive& operator>>(int32_t& aValue) { return ReadValue(aValue); }
  CTBArchive& operator>>(uint64_t& aValue) { return ReadValue(aValue); }
  CTBArchive& operator>>(int64_t& aValue) { return ReadValue(aValue); }

  // Bytes left between the position and the end; what a reader checks a length from the wire
  // against before it trusts it.
  uint32_t GetRemaining() const {
    const int64_t position = GetPosition();
    return position >= GetLength() ? 0 : static_cast<uint32_t>(GetLength() - position);
  }

 private:
  template <typename T>
  CTBArchive& WriteValue(T aValue) {
    AdjustByteOrder(&aValue, sizeof aValue);
    Write(&aValue, sizeof aValue);
    return *this;
  }

  template <typename T>
  CTBArchive& ReadValue(T& aValue) {
    Read(&aValue, sizeof aValue);
    AdjustByteOrder(&aValue, sizeof aValue);
    return *this;
  }
};
