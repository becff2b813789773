#pragma once

#include <cstdint>

class CTBArchive;
class CTBGWReqPdu;
class CTBPduBase;

// What the document converter asks of the annotation engine: who is who, the gateway request
// on the data tree, messages to the gateway and progress for the app.
class IDSServerConvertSink {
 public:
  virtual ~IDSServerConvertSink() = default;
  virtual uint16_t GetMyUid() const = 0;
  virtual uint16_t GetGatewayUid() const = 0;
  virtual int SendGWReq(uint32_t aDocId, CTBGWReqPdu& aPdu) = 0;
  virtual int DelGWReq(uint32_t aDocId) = 0;
  virtual int SendToGateway(uint16_t aUid, CTBPduBase& aPdu) = 0;
  virtual void OnServerConvertProgress(uint32_t aDocId, int32_t aState, int32_t aProgress, int32_t aValue) = 0;
};
