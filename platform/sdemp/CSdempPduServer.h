/*
 * Defines small PDUs whose fields are written and read through the stream of CSdempPdu, plus
 * client data, which links a whole chain of blocks. For the former, EncodeBody and DecodeBody must
 * agree on field order and GetBodyLength on the size. Numeric reads report a short body only
 * through the stream's state, which CSdempPdu::Decode checks afterwards; text reads report it at
 * once by returning false.
 */
#pragma once
// PDUs between a conference and its server beyond the tree updates.

#include <string>

#include "platform/sdemp/CSdempPdu.h"
#include "platform/sdemp/SdempData.h"

class CSdempPduDeleteConf : public CSdempPdu {
 public:
  CSdempPduDeleteConf() : CSdempPdu(SDEMP_PDU_TYPE_DELETE_CONF) {}
  CSdempPduDeleteConf(uint8_t aFlag, const std::string& aConfId)
      : CSdempPdu(SDEMP_PDU_TYPE_DELETE_CONF), delete_flag(aFlag), conf_id(aConfId) {}

  uint8_t delete_flag = 0;
  std::string conf_id;

 protected:
  void EncodeBody(SdempStream& aStream) override {
    aStream << delete_flag;
    WriteText(aStream, conf_id);
  }
  bool DecodeBody(SdempStream& aStream, CRtMessageBlock& aBlock) override {
    aStream >> delete_flag;
    return ReadSdempText(aStream, aBlock, conf_id);
  }
  // One flag byte and the text: an id of "abc" gives 1 + 5 = 6.
  uint32_t GetBodyLength() override { return 1 + TextLength(conf_id); }
};

class CSdempPduReduceBufferSize : public CSdempPdu {
 public:
  CSdempPduReduceBufferSize() : CSdempPdu(SDEMP_PDU_TYPE_REDUCE_BUFFER_SIZE) {}
  CSdempPduReduceBufferSize(uint32_t aAmount, uint8_t aFlag)
      : CSdempPdu(SDEMP_PDU_TYPE_REDUCE_BUFFER_SIZE), amount(aAmount), reduce_flag(aFlag) {}

  uint32_t amount = 0;
  uint8_t reduce_flag = 0;

 protected:
  void EncodeBody(SdempStream& aStream) override { aStream << amount << reduce_flag; }
  bool DecodeBody(SdempStream& aStream, CRtMessageBlock&) override {
    aStream >> amount >> reduce_flag;
    // True does not mean the reads succeeded; Decode still fails the PDU if the stream went bad.
    return true;
  }
  // Four bytes of amount and one of flag, so GetLength gives 6 with the type.
  uint32_t GetBodyLength() override { return 5; }
};

// Four texts followed by a 16-bit uid. As the texts vary in length, the uid can be found only
// after all four are read.
class CSdempPduActionLog : public CSdempPdu {
 public:
  CSdempPduActionLog() : CSdempPdu(SDEMP_PDU_TYPE_ACTION_LOG) {}
  CSdempPduActionLog(const std::string& aLogType, const std::string& aKey, const std::string& aAction,
                     const std::string& aActionInfo, uint16_t aUid)
      : CSdempPdu(SDEMP_PDU_TYPE_ACTION_LOG), log_type(aLogType), key(aKey), action(aAction), action_info(aActionInfo),
        uid(aUid) {}

  std::string log_type;
  std::string key;
  std::string action;
  std::string action_info;
  uint16_t uid = 0;

 protected:
  void EncodeBody(SdempStream& aStream) override {
    WriteText(aStream, log_type);
    WriteText(aStream, key);
    WriteText(aStream, action);
    WriteText(aStream, action_info);
    aStream << uid;
  }
  bool DecodeBody(SdempStream& aStream, CRtMessageBlock& aBlock) override {
    // Stops at the first text that cannot be read. Texts before it are already stored, so a PDU
    // that failed to decode is partly filled.
    if (!ReadSdempText(aStream, aBlock, log_type) || !ReadSdempText(aStream, aBlock, key) ||
        !ReadSdempText(aStream, aBlock, action) || !ReadSdempText(aStream, aBlock, action_info))
      return false;
    aStream >> uid;
    return true;
  }
  uint32_t GetBodyLength() override {
    // The last 2 is the uid: the texts "a", "bc", "" and "d" give 3 + 4 + 2 + 3 + 2 = 14.
    return TextLength(log_type) + TextLength(key) + TextLength(action) + TextLength(action_info) + 2;
  }
};

// Messages for other participants: every byte after the type, linked and not copied.
class CSdempPduClientData : public CSdempPdu {
 public:
  CSdempPduClientData() : CSdempPdu(SDEMP_PDU_TYPE_CLIENT_DATA) {}
  // Takes a duplicate of the chain, so the caller keeps its own and must still release it.
  explicit CSdempPduClientData(const CRtMessageBlock* aPayload)
      : CSdempPdu(SDEMP_PDU_TYPE_CLIENT_DATA), payload(aPayload ? aPayload->DuplicateChained() : nullptr) {}
  ~CSdempPduClientData() override {
    if (payload) payload->DestroyChained();
  }

  int Encode(CRtMessageBlock& aBlock) override;
  int Decode(CRtMessageBlock& aBlock) override;

  // Owned by the PDU and null when there is no data. Encode links a further duplicate and leaves
  // this one in place. GetLength does not count it and stays 1, so the payload's size must be
  // taken from the chain.
  CRtMessageBlock* payload = nullptr;
};

class CSdempPduClientDBQuery : public CSdempPdu {
 public:
  CSdempPduClientDBQuery() : CSdempPdu(SDEMP_PDU_TYPE_CLIENT_DB_QUERY) {}
  CSdempPduClientDBQuery(uint32_t aQueryId, const std::string& aQuery, uint64_t aUid)
      : CSdempPdu(SDEMP_PDU_TYPE_CLIENT_DB_QUERY), query_id(aQueryId), query(aQuery), uid(aUid) {}

  uint32_t query_id = 0;
  std::string query;
  uint64_t uid = 0;

 protected:
  void EncodeBody(SdempStream& aStream) override {
    // Both numbers go before the text, although the constructor takes the query between them.
    aStream << query_id << uid;
    WriteText(aStream, query);
  }
  bool DecodeBody(SdempStream& aStream, CRtMessageBlock& aBlock) override {
    aStream >> query_id >> uid;
    return ReadSdempText(aStream, aBlock, query);
  }
  // Four bytes of query id and eight of uid, then the text: "abc" gives 12 + 5 = 17.
  uint32_t GetBodyLength() override { return 12 + TextLength(query); }
};

// A fixed body: the 64-bit uid, then the 32-bit reason.
class CSdempPduKickout : public CSdempPdu {
 public:
  CSdempPduKickout() : CSdempPdu(SDEMP_PDU_TYPE_KICKOUT) {}
  CSdempPduKickout(uint64_t aUid, uint32_t aReason) : CSdempPdu(SDEMP_PDU_TYPE_KICKOUT), uid(aUid), reason(aReason) {}

  uint64_t uid = 0;
  uint32_t reason = 0;

 protected:
  void EncodeBody(SdempStream& aStream) override { aStream << uid << reason; }
  bool DecodeBody(SdempStream& aStream, CRtMessageBlock&) override {
    aStream >> uid >> reason;
    return true;
  }
  // 8 + 4, so the whole PDU is 13 bytes.
  uint32_t GetBodyLength() override { return 12; }
};

// Carries only a reason, making a PDU of 1 + 4 = 5 bytes.
class CSdempMeetingClose : public CSdempPdu {
 public:
  CSdempMeetingClose() : CSdempPdu(SDEMP_PDU_TYPE_MEETING_CLOSE) {}
  explicit CSdempMeetingClose(uint32_t aReason) : CSdempPdu(SDEMP_PDU_TYPE_MEETING_CLOSE), reason(aReason) {}

  uint32_t reason = 0;

 protected:
  void EncodeBody(SdempStream& aStream) override { aStream << reason; }
  bool DecodeBody(SdempStream& aStream, CRtMessageBlock&) override {
    aStream >> reason;
    // As in the other fixed bodies, a missing reason is caught by the stream check in Decode.
    return true;
  }
  uint32_t GetBodyLength() override { return 4; }
};
