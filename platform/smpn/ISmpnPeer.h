#pragma once
// A session peer as the data exchange sees it: two channels (0 command, 1 data) to the other
// end, and the callbacks of the peer link that sits on it.

#include <cstdint>

#include "platform/network/RtDefines.h"
#include "platform/network/RtReferenceControl.h"

class CRtMessageBlock;

class ISmpnPeerSink {
 public:
  virtual ~ISmpnPeerSink() = default;
  // A received payload: one encoded data-exchange PDU.
  virtual void OnPeerData(CRtMessageBlock& aData) {}
  // The channel that answered 10013 can take data again.
  virtual int OnPeerSend(int aChannel) { return 0; }
  virtual void OnPeerDisconnect(int aReason) {}
};

class ISmpnPeer : public IRtReferenceControl {
 public:
  // Hands a message to the other end outside the channels (the kick-out on a duplicate user id).
  virtual void SendMessage(CRtMessageBlock& aData) = 0;
  virtual void SetSink(ISmpnPeerSink* aSink) = 0;
  // 0 when taken, 10013 when the channel cannot take it now; the chain stays the caller's.
  virtual int SendData(CRtMessageBlock& aData, int aChannel) = 0;
  virtual void Disconnect(int aReason) = 0;
  // Option 3: the data channel's upload limit in kilobits per second.
  virtual int SetOption(uint32_t aOption, void* aValue) = 0;
};
