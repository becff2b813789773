/*
 * Carries a 16-bit time stamp and a 64-bit uid in the request, and the same two plus a 32-bit
 * clock value in the response. The response derives from the request and runs its encoder and
 * decoder first, so both bodies begin with the same ten bytes. GetBodyLength returns fixed numbers
 * that have to agree with what EncodeBody writes.
 */
#pragma once
// The time synchronisation that opens a peer link.

#include "platform/sdemp/CSdempPdu.h"

class CSdempPduTimeSyncRequest : public CSdempPdu {
 public:
  CSdempPduTimeSyncRequest() : CSdempPdu(SDEMP_PDU_TYPE_TIME_SYNC_REQUEST) {}
  CSdempPduTimeSyncRequest(uint16_t aTimeStamp, uint64_t aUid)
      : CSdempPdu(SDEMP_PDU_TYPE_TIME_SYNC_REQUEST), time_stamp(aTimeStamp), uid(aUid) {}

  uint16_t time_stamp = 0;
  uint64_t uid = 0;

 protected:
  // Lets the derived response pass its own type code to the base.
  CSdempPduTimeSyncRequest(unsigned char aType, uint16_t aTimeStamp, uint64_t aUid)
      : CSdempPdu(aType), time_stamp(aTimeStamp), uid(aUid) {}
  void EncodeBody(SdempStream& aStream) override { aStream << time_stamp << uid; }
  bool DecodeBody(SdempStream& aStream, CRtMessageBlock&) override {
    aStream >> time_stamp >> uid;
    return true;
  }
  uint32_t GetBodyLength() override { return 10; }
};

class CSdempPduTimeSyncResponse : public CSdempPduTimeSyncRequest {
 public:
  CSdempPduTimeSyncResponse() : CSdempPduTimeSyncRequest(SDEMP_PDU_TYPE_TIME_SYNC_RESPONSE, 0, 0) {}
  CSdempPduTimeSyncResponse(uint16_t aTimeStamp, uint64_t aUid, uint32_t aClockMs)
      : CSdempPduTimeSyncRequest(SDEMP_PDU_TYPE_TIME_SYNC_RESPONSE, aTimeStamp, aUid), clock_ms(aClockMs) {}

  uint32_t clock_ms = 0;

 protected:
  void EncodeBody(SdempStream& aStream) override {
    CSdempPduTimeSyncRequest::EncodeBody(aStream);
    aStream << clock_ms;
  }
  bool DecodeBody(SdempStream& aStream, CRtMessageBlock& aBlock) override {
    CSdempPduTimeSyncRequest::DecodeBody(aStream, aBlock);
    aStream >> clock_ms;
    return true;
  }
  // The request's 2 + 8 bytes and 4 for clock_ms.
  uint32_t GetBodyLength() override { return 14; }
};
