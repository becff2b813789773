#pragma once
// The conference session as the data exchange sees it.

#include <cstdint>
#include <string>

#include "platform/network/RtReferenceControl.h"
#include "platform/smpn/ISmpnPeer.h"

class ISmpnSessionSink {
 public:
  virtual ~ISmpnSessionSink() = default;
  virtual void OnSessionJoin(int aResult, uint32_t aServerTime) = 0;
  virtual void OnSessionLeft(int aReason) = 0;
  virtual void OnPeerJoin(uint64_t aPeerId, bool isServer, ISmpnPeer* aPeer, const std::string& aText,
                          uint32_t aNumber) = 0;
};

class ISmpnSession : public IRtReferenceControl {
 public:
  virtual void SetSink(ISmpnSessionSink* aSink) = 0;
  virtual void Leave(int aReason) = 0;
};
