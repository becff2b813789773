#pragma once
// What the PDU fuzzers share: a PDU read from any bytes must write bytes that read back into
// the same PDU, and nothing it reads may leave the input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ZAVudeRIV/src/conf/engine/pdu/CTBMemArchive.h"
#include "platform/network/fuzz/FuzzSupport.h"

template <typename Pdu>
Pdu ReadPdu(const uint8_t* aData, size_t aSize) {
  // A copy of the exact size, so that the address sanitizer sees any read past the end.
  std::vector<unsigned char> bytes(aData, aData + aSize);
  CTBMemArchive archive(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
  Pdu pdu;
  pdu.SerializeFromArchive(archive);
  return pdu;
}

template <typename Pdu>
int FuzzPdu(const uint8_t* aData, size_t aSize) {
  static bool quiet = (QuietPlatformLog(), true);
  (void)quiet;
  Pdu pdu = ReadPdu<Pdu>(aData, aSize);
  // Older layouts are read but written in the current one; only the current one must round-trip.
  if (pdu.GetVersion() < Pdu::kVersion) return 0;
  const std::string once = CTBMemArchive::BytesOf(pdu);
  Pdu again = ReadPdu<Pdu>(reinterpret_cast<const uint8_t*>(once.data()), once.size());
  if (CTBMemArchive::BytesOf(again) != once) std::abort();
  return 0;
}
