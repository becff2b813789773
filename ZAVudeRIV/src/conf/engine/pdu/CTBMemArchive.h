#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBArchive.h"

// The archive over memory. A write archive grows a buffer of its own; a read archive works in
// place on a caller's bytes until a write outgrows them, then moves to a buffer of its own.
// Values travel in host order (little-endian).
class CTBMemArchive : public CTBArchive {
 public:
  CTBMemArchive();
  // aOwns: the archive frees aData (allocated with new[]) when it lets go of it.
  CTBMemArchive(unsigned char* aData, uint32_t aLength, bool aOwns);
  ~CTBMemArchive() override;
  CTBMemArchive(const CTBMemArchive&) = delete;
  CTBMemArchive& operator=(const CTBMemArchive&) = delete;

  // The bytes aPdu writes, as they go on the wire.
  template <typename Pdu>
  static std::string BytesOf(Pdu& aPdu) {
    CTBMemArchive archive;
    aPdu.SerializeToArchive(archive);
    return std::string(reinterpret_cast<const char*>(archive.GetBuffer()), archive.GetLength());
  }

  int AdjustByteOrder(void* aValue, uint32_t aSize) override;
  uint32_t Write(const void* aData, uint32_t aLength) override;
  uint32_t Read(void* aDestination, uint32_t aLength) override;
  int64_t Seek(int aMode, int64_t aOffset) override;
  int64_t GetPosition() const override { return m_nPosition; }
  uint32_t GetLength() const override { return m_dwLength; }

  unsigned char* GetBuffer();
  // Size of the buffer of the archive's own (the attached buffer does not count).
  uint32_t GetOwnCapacity() const { return static_cast<uint32_t>(m_ownBuffer.size()); }

 private:
  static constexpr uint32_t kInitialCapacity = 256;
  static constexpr uint32_t kGrowthUnit = 4096;

  bool EnsureCapacity(uint64_t aNeeded);
  void GrowOwnBuffer(uint32_t aSize);
  void ReleaseAttached();
  // Bytes of the current buffer that really exist: the length may run past them after a Seek.
  uint32_t GetReadableEnd() const;

  std::vector<unsigned char> m_ownBuffer;
  int64_t m_nPosition = 0;
  unsigned char* m_pAttached = nullptr;
  uint32_t m_dwAttachedLength = 0;
  bool m_bOwnsAttached = false;
  bool m_bAttachedMode = false;
  uint32_t m_dwLength = 0;
};
