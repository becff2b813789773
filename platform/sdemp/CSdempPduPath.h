/*
 * Each class holds the fields of one PDU and supplies or inherits the three overrides that
 * CSdempPdu calls. EncodeBody and DecodeBody must handle the fields in the same order, and
 * GetBodyLength must give the size they take without the type byte. A changed field therefore
 * needs all three changed together.
 */
#pragma once
// PDUs about one resource path: buffer-full indication, buffer size, data subscription.

#include <string>

#include "platform/sdemp/CSdempPdu.h"
#include "platform/sdemp/SdempData.h"

class CSdempPduDSFullUpdate : public CSdempPdu {
 public:
  explicit CSdempPduDSFullUpdate(const std::string& aPath = {}) : CSdempPdu(SDEMP_PDU_TYPE_DS_FULL_UPDATE), path(aPath) {}

  std::string path;

 protected:
  // Lets a derived PDU reuse this body under its own type number.
  CSdempPduDSFullUpdate(unsigned char aType, const std::string& aPath) : CSdempPdu(aType), path(aPath) {}
  void EncodeBody(SdempStream& aStream) override { WriteText(aStream, path); }
  bool DecodeBody(SdempStream& aStream, CRtMessageBlock& aBlock) override { return ReadSdempText(aStream, aBlock, path); }
  // A text takes 2 bytes more than its characters: "abc" makes a body of 5 and, with the type, a
  // PDU of 6.
  uint32_t GetBodyLength() override { return TextLength(path); }
};

// Differs from its base only in the type byte; the body is the same single path.
class CSdempPduBufferFullIndication : public CSdempPduDSFullUpdate {
 public:
  explicit CSdempPduBufferFullIndication(const std::string& aPath = {})
      : CSdempPduDSFullUpdate(SDEMP_PDU_TYPE_BUFFER_FULL_INDICATION, aPath) {}
};

class CSdempPduSetBufferSize : public CSdempPdu {
 public:
  CSdempPduSetBufferSize() : CSdempPdu(SDEMP_PDU_TYPE_SET_BUFFER_SIZE) {}
  CSdempPduSetBufferSize(uint8_t aBufferType, const std::string& aPath, uint32_t aMax)
      : CSdempPdu(SDEMP_PDU_TYPE_SET_BUFFER_SIZE), buffer_type(aBufferType), path(aPath), max(aMax) {}

  uint8_t buffer_type = 0;
  std::string path;
  uint32_t max = 0;

 protected:
  void EncodeBody(SdempStream& aStream) override {
    // The maximum goes before the path on the wire, unlike the order of the members and the
    // constructor arguments.
    aStream << buffer_type << max;
    WriteText(aStream, path);
  }
  bool DecodeBody(SdempStream& aStream, CRtMessageBlock& aBlock) override {
    // A short read is not noticed here; CSdempPdu::Decode checks the stream after the body.
    aStream >> buffer_type >> max;
    return ReadSdempText(aStream, aBlock, path);
  }
  // One byte of buffer type and four of maximum: with "abc" the body is 5 + 5 = 10 bytes.
  uint32_t GetBodyLength() override { return 5 + TextLength(path); }
};

class CSdempPduDataSubscribe : public CSdempPdu {
 public:
  CSdempPduDataSubscribe() : CSdempPdu(SDEMP_PDU_TYPE_DATA_SUBSCRIBE) {}
  CSdempPduDataSubscribe(uint8_t aTurnOff, const std::string& aPath)
      : CSdempPdu(SDEMP_PDU_TYPE_DATA_SUBSCRIBE), turn_off(aTurnOff), path(aPath) {}

  uint8_t turn_off = 0;
  std::string path;

 protected:
  void EncodeBody(SdempStream& aStream) override {
    aStream << turn_off;
    WriteText(aStream, path);
  }
  bool DecodeBody(SdempStream& aStream, CRtMessageBlock& aBlock) override {
    aStream >> turn_off;
    return ReadSdempText(aStream, aBlock, path);
  }
  // The flag byte plus the text: 1 + 5 = 6 for "abc".
  uint32_t GetBodyLength() override { return 1 + TextLength(path); }
};

// Carries one free text rather than a path, laid out like the path-only PDUs above.
class CSdempString : public CSdempPdu {
 public:
  CSdempString() : CSdempPdu(SDEMP_PDU_TYPE_STRING) {}

  std::string text;

 protected:
  void EncodeBody(SdempStream& aStream) override { WriteText(aStream, text); }
  bool DecodeBody(SdempStream& aStream, CRtMessageBlock& aBlock) override { return ReadSdempText(aStream, aBlock, text); }
  uint32_t GetBodyLength() override { return TextLength(text); }
};
