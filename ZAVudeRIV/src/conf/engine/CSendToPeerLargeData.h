#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/sdemp/sdemp.h"

class CTBPduSwstpMsgData;

// Messages too large for a peer message travel as nodes under "/MsgData": the sender creates
// one per message, the receiver fetches its content and acknowledges it, and the sender then
// deletes it. A counter node keeps the numbers unique across rejoins; it is shared, so its value is
// taken only as its owner wrote it.
class CSendToPeerLargeData {
 public:
  // (context, message bytes, length, sender uid as the data tree names the node's writer)
  using Callback = int (*)(void* aContext, const unsigned char* aData, uint32_t aLength, uint16_t aSender);
  // Messages above this many bytes of data take this road.
  static constexpr uint32_t kPeerMessageDataLimit = 1024;
  // A delivered message longer than this is not taken.
  static constexpr uint32_t kMaxMessageLength = 16u << 20;

  virtual ~CSendToPeerLargeData() = default;

  int Init(uint32_t aHandle, int32_t aOwnUid, Callback aCallback, void* aContext);
  int UnInit();
  // The counter node's write result, or the message node's create's when that failed; 2 without a
  // sender, 3 when no node is free for the message.
  int SendMsgToPeer(CTBPduSwstpMsgData* aPdu);
  // The number of the last large message sent.
  int32_t GetCounter() const { return m_nCounter; }

  // The data exchange's callback for "/MsgData"; the user data is this object.
  static int32_t OnRegisteredMessage(void* aUserData, uint32_t aHandle, int16_t aType, uint32_t aValue1,
                                     uint32_t aValue2, void* aData);

 protected:
  // One write to the meeting tree as the data exchange takes it: its result.
  virtual int WriteNode(uint8_t aDataType, uint8_t aAction, uint8_t aAttrib, const std::string& aPath,
                        uint32_t aParamDw, uint32_t aParamDw2, const void* aBlock, uint32_t aLength);
  // Whether the node stands in the meeting tree as this participant holds it.
  virtual bool NodeExists(const std::string& aPath) const;

 private:
  void OnRecvResourceUpdate(const sdemp_update_record& aItem);
  // An acknowledgement deletes the acknowledged node, taken only from the receiver the node was for.
  void OnMeetingMessageFromPeer(const unsigned char* aData, uint32_t aLength, uint16_t aSender);
  int WriteCounter();
  // The path of the next large message to the target: the counter moves on past any node that
  // still stands under its number, as far as a bound.
  std::optional<std::string> NextFreeNode(uint16_t aSender, uint16_t aTarget);
  void AdvanceCounter();

  uint32_t m_hConfHandle = 0;
  int32_t m_nOwnUid = 0;
  Callback m_callback = nullptr;
  void* m_context = nullptr;
  int32_t m_nCounter = 0;
};
